// Packs key runs into one float table. A run is placed at the first offset
// where every float it reads already holds its value, or where the run and
// the table both leave that float unread; so identical runs are stored once,
// a one-key constant can sit on the first key of a longer run, and a run's
// unread first float can share the previous run's unread last float.
#pragma once

#include <vector>

namespace keys {

// Which floats of a run of `keyCount` keys the player reads: with one key only
// the value; otherwise not the first in-tangent nor the last out-tangent.
std::vector<bool> readMask(int keyCount);

class KeyPacker {
 public:
  // `fixed` floats lead the table and are all read (the pass constants).
  explicit KeyPacker(const std::vector<float>& fixed);

  // Places a run of 4 * K floats and returns its offset.
  int place(const std::vector<float>& run);

  int size() const { return static_cast<int>(floats_.size()); }
  const std::vector<float>& floats() const { return floats_; }

 private:
  bool fits(int offset, const std::vector<float>& run, const std::vector<bool>& mask) const;

  std::vector<float> floats_;
  std::vector<bool> read_;
};

}  // namespace keys
