// DEMO_SYNTH_THREADS: how many threads the synthesizer renders the song with.
#pragma once

#include <string>

namespace app {

// Reads a DEMO_SYNTH_THREADS value (null: unset) into a thread count: a
// whole number from 1 to 64, or, unset or empty, the default for this
// machine's cores. False with the reason in *problem for anything else.
bool parseSynthThreads(const char* value, unsigned cores, int* threads, std::string* problem);

// Sets the synthesizer's thread count from the environment; prints the
// reason and returns false on a bad value.
bool prepareSynthThreads();

}  // namespace app
