// Slot choice for the flexible stretches of the composition.
#include <algorithm>
#include <stdexcept>

#include "tools/song_writer/composition.h"

namespace song_writer {

namespace {

// Bit-reversed order of 0..n-1: consecutive picks land far apart.
std::vector<size_t> spreadOrder(size_t n) {
  // Rounds n up to a power of two, because reversing bits is a permutation only over a full
  // power-of-two range; n = 5 needs 3 bits.
  size_t bits = 0;
  while ((size_t{1} << bits) < n) ++bits;
  std::vector<size_t> order;
  for (size_t i = 0; i < (size_t{1} << bits); ++i) {
    size_t r = 0;
    for (size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    // Reversed values past the end are dropped, so n = 5 gives 0, 4, 2, 1, 3, with each index
    // exactly once.
    if (r < n) order.push_back(r);
  }
  return order;
}

}  // namespace

// Both ends are included; a last below first gives an empty list.
std::vector<int> barRange(int first, int last) {
  std::vector<int> bars;
  for (int b = first; b <= last; ++b) bars.push_back(b);
  return bars;
}

// Rank outweighs spread: with four bars and one slot each of rank 0 and 1, n = 5 takes rank 0 in
// all four bars, then rank 1 in the first.
std::vector<double> pickSlots(const std::vector<int>& bars, const std::vector<std::pair<double, int>>& slots, int n) {
  if (n < 0 || static_cast<size_t>(n) > bars.size() * slots.size()) {
    throw std::runtime_error("pickSlots: " + std::to_string(n) + " notes do not fit in " +
                             std::to_string(bars.size() * slots.size()) + " slots");
  }
  struct Candidate {
    int rank;
    size_t spread;
    double beat;
  };
  const std::vector<size_t> order = spreadOrder(bars.size());
  std::vector<size_t> positionOf(bars.size());
  // Inverts the order, so a bar's index yields its turn.
  for (size_t i = 0; i < order.size(); ++i) positionOf[order[i]] = i;
  std::vector<Candidate> all;
  for (size_t b = 0; b < bars.size(); ++b) {
    for (auto [beat, rank] : slots) all.push_back({rank, positionOf[b], beatOf(bars[b], beat)});
  }
  std::stable_sort(all.begin(), all.end(), [](const Candidate& x, const Candidate& y) {
    return x.rank != y.rank ? x.rank < y.rank : x.spread < y.spread;
  });
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(all[static_cast<size_t>(i)].beat);
  // The picks come out by priority, so they are put back into time order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace song_writer
