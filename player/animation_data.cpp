// Animation data until the authored key source lands: no track records, so no
// animated uniform is uploaded and every shader's initializer holds, and the
// seven pass constants.
#include "player/project_tables.h"

namespace player {

const int kUniformTrackCount = 0;
const UniformTrack kUniformTracks[1] = {};
const int kKeyTableSize = 7;
const float kKeyTable[7] = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 3.0f, 0.2f};

}  // namespace player
