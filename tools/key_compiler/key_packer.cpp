// First-fit packing of key runs; floats are compared bit for bit so the table
// holds exactly the authored values wherever the player reads it.
#include "tools/key_compiler/key_packer.h"

#include <cstring>

namespace keys {

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

KeyPacker::KeyPacker(const std::vector<float>& fixed)
    : floats_(fixed), firstRunOffset_(static_cast<int>(fixed.size())) {}

bool KeyPacker::fits(int offset, const std::vector<float>& run) const {
  const size_t last = run.size() - 1;
  for (size_t i = 1; i < last && offset + i < floats_.size(); ++i)
    if (!sameBits(floats_[offset + i], run[i])) return false;
  return true;
}

int KeyPacker::place(const std::vector<float>& run) {
  int offset = firstRunOffset_;
  while (offset < size() && !fits(offset, run)) ++offset;
  for (size_t i = size() - offset; i < run.size(); ++i) floats_.push_back(run[i]);
  return offset;
}

}  // namespace keys
