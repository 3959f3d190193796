// Packs key runs into one float table behind the pass constants. A run is
// placed at the first offset where the table already holds all its floats
// but the first and the last (the first key's in-tangent and the last key's
// out-tangent, which the player never reads); so identical runs are stored
// once, a one-key constant can sit on the first key of a longer run, and a
// run's first float can share the previous run's last float.
#pragma once

#include <vector>

namespace keys {

class KeyPacker {
 public:
  // `fixed` floats lead the table (the pass constants); runs never use them.
  explicit KeyPacker(const std::vector<float>& fixed);

  // Places a run of 4 * K floats and returns its offset.
  int place(const std::vector<float>& run);

  // Places every run and returns their offsets, in the order given. Longest
  // runs go first; after each append, every waiting run that now lies wholly
  // inside the table takes its place there, and the next run appended is the
  // one whose head overlaps the table's tail most (ties: longer, then earlier).
  // *overflowAt: index of the first run that took the table past `limit`, or -1.
  std::vector<int> placeAll(const std::vector<std::vector<float>>& runs, int limit, int* overflowAt);

  int size() const { return static_cast<int>(floats_.size()); }
  const std::vector<float>& floats() const { return floats_; }

 private:
  bool fits(int offset, const std::vector<float>& run) const;
  int tailOverlap(const std::vector<float>& run) const;

  std::vector<float> floats_;
  int firstRunOffset_;
};

}  // namespace keys
