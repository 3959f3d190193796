// --bank FILE: picks the sound bank for the commands that run the synthesizer.
#pragma once

#include "app/commands.h"

namespace app {

// For a command that accepts --bank: resolves --bank, DEMO_SOUND_BANK, or the
// built-in substitute, and has the load announce the bank on stderr. Returns
// false (after printing why) when an explicit --bank file cannot be opened.
bool prepareSoundBank(const Command& command, const Args& args);

}  // namespace app
