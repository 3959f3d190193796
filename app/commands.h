// The program's commands. main() runs the one whose flag is given (the flag
// table, args.cpp, names them), or the presentation; each command checks its
// own flags and returns the exit code.
#pragma once

#include <memory>

#include "app/args.h"
#include "synth/song.h"

namespace app {

int runPresentation(const Args& args);
int runStill(const Args& args);
int runProgramSource(const Args& args);
int runWav(const Args& args);
// The work of --wav: renders the built-in song, or the score compiled at run
// time when songSource is not empty, and writes path. showProgress draws a
// progress bar on stderr (pass true for a terminal). Prints the real-time
// factor at the end. Returns the exit code: 0, or 2 with a message on stderr
// (bad score with file:line, unwritable path, full disk).
int runWavCommand(const std::string& path, const std::string& songSource, bool showProgress);
int runSheets(const Args& args);
int runPlotKeys(const Args& args);
int runContact(const Args& args);
int runCapture(const Args& args);

// --song FILE: compiles the score into *song (nothing without the flag).
// Prints the FILE:LINE errors and returns false on a bad score.
bool loadSongFlag(const Args& args, std::shared_ptr<synth::SongBlock>* song);

}  // namespace app
