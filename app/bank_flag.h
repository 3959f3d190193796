// --bank FILE: picks the sound bank for the commands that run the synthesizer.
#pragma once

#include "app/args.h"

namespace app {

// For a command that --bank is used with (command nullptr: the presentation): resolves --bank, DEMO_SOUND_BANK, or the
// built-in substitute, and has the load announce the bank on stderr. Returns
// false (after printing why) when an explicit --bank file cannot be opened.
bool prepareSoundBank(const FlagInfo* command, const Args& args);

}  // namespace app
