/*
 * Finds a beat's section by a linear scan in which end beats are exclusive.
 */
#include "player/timeline.h"

#include "player/project_tables.h"

namespace player {

int findSection(float beat) {
  for (int s = 0; s < kSectionCount; ++s)
    if (kSectionBeats[s][1] > beat) return s;
  return -1;
}

}  // namespace player
