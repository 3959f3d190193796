// First-fit packing of key runs; floats are compared bit for bit so the table
// holds exactly the authored values wherever the player reads it.
#include "tools/key_compiler/key_packer.h"

#include <cstring>

namespace keys {

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::vector<bool> readMask(int keyCount) {
  std::vector<bool> mask(4 * keyCount, true);
  if (keyCount == 1) {
    mask = {false, false, true, false};
    return mask;
  }
  mask.front() = false;
  mask.back() = false;
  return mask;
}

KeyPacker::KeyPacker(const std::vector<float>& fixed) : floats_(fixed), read_(fixed.size(), true) {}

bool KeyPacker::fits(int offset, const std::vector<float>& run, const std::vector<bool>& mask) const {
  for (size_t i = 0; i < run.size() && offset + i < floats_.size(); ++i) {
    if (sameBits(floats_[offset + i], run[i])) continue;
    if (mask[i] || read_[offset + i]) return false;
  }
  return true;
}

int KeyPacker::place(const std::vector<float>& run) {
  const std::vector<bool> mask = readMask(static_cast<int>(run.size() / 4));
  int offset = 0;
  while (offset < size() && !fits(offset, run, mask)) ++offset;
  for (size_t i = 0; i < run.size(); ++i) {
    const size_t at = offset + i;
    if (at >= floats_.size()) {
      floats_.push_back(run[i]);
      read_.push_back(mask[i]);
    } else if (mask[i]) {
      read_[at] = true;
    }
  }
  return offset;
}

}  // namespace keys
