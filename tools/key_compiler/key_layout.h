// The animated tracks every section must carry: names, component counts and
// record order. The key compiler checks the authored source against this list
// and emits the track records in this order.
#pragma once

#include <vector>

namespace keys {

inline constexpr int kSectionCount = 24;
inline constexpr int kTrackRecordCount = 373;
inline constexpr int kKeyTableFloats = 2520;
inline constexpr int kMaxKeysPerRun = 18;  // the player's linear key search is sized for this

struct TrackLayout {
  const char* name;  // uniform name as in the string table
  int components;    // 1..4
};

// Tracks of one section, in record order.
const std::vector<TrackLayout>& sectionLayout(int section);

// Index of `name` in the section's list, or -1.
int findTrack(int section, const char* name);

}  // namespace keys
