// Until the key data lands there are no tracks to evaluate and the camera
// matrices stay zero.
#include "player/animation.h"

namespace player {

void evaluateSectionTracks(PlayerState&, int, float) {}
void buildFrustum(PlayerState&, int, int) {}

}  // namespace player
