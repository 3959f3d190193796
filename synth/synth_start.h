// Start-up hook of the synthesizer, called first by the player's start-up.
// Until the synthesizer lands this does nothing.
#pragma once

namespace synth {

void startSynth();

}  // namespace synth
