// No-op start hook; replaced by the real synthInit + render thread start.
#include "synth/synth_start.h"

namespace synth {

void startSynth() {}

}  // namespace synth
