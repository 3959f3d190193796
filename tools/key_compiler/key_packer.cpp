// First-fit packing of key runs; floats are compared bit for bit so the table
// holds exactly the authored values wherever the player reads it.
#include "tools/key_compiler/key_packer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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

// Floats of `run` that would lie on the table's tail where place() put it.
int KeyPacker::tailOverlap(const std::vector<float>& run) const {
  const int length = static_cast<int>(run.size());
  for (int j = std::min(length - 1, size() - firstRunOffset_); j > 0; --j)
    if (fits(size() - j, run)) return j;
  return 0;
}

std::vector<int> KeyPacker::placeAll(const std::vector<std::vector<float>>& runs, int limit, int* overflowAt) {
  std::vector<size_t> waiting(runs.size());
  std::iota(waiting.begin(), waiting.end(), size_t{0});
  std::stable_sort(waiting.begin(), waiting.end(), [&](size_t a, size_t b) { return runs[a].size() > runs[b].size(); });
  std::vector<int> offsets(runs.size(), -1);
  *overflowAt = -1;
  while (!waiting.empty()) {
    size_t best = 0;
    int bestOverlap = -1;
    for (size_t w = 0; w < waiting.size(); ++w) {
      const int overlap = tailOverlap(runs[waiting[w]]);
      if (overlap > bestOverlap) best = w, bestOverlap = overlap;
    }
    const size_t chosen = waiting[best];
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(best));
    const int before = size();
    offsets[chosen] = place(runs[chosen]);
    if (size() > limit && *overflowAt < 0) *overflowAt = static_cast<int>(chosen);
    // Only windows that reach into the new floats can newly hold a run.
    std::erase_if(waiting, [&](size_t r) {
      const int length = static_cast<int>(runs[r].size());
      for (int o = std::max(firstRunOffset_, before - length + 1); o + length <= size(); ++o)
        if (fits(o, runs[r])) {
          offsets[r] = o;
          return true;
        }
      return false;
    });
  }
  return offsets;
}

}  // namespace keys
