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
// factor at the end. The output file is created before the render. Returns
// the exit code: 0; kUsageError with a message on stderr for a bad score
// (file:line) or an output that cannot be created; kRunFailure when the
// write fails (a full disk).
int runWavCommand(const std::string& path, const std::string& songSource, bool showProgress);
int runSheets(const Args& args);
int runPlotKeys(const Args& args);
int runContact(const Args& args);
int runCapture(const Args& args);
int runJoin(const Args& args);

// Prints "NAME: FLAG: MESSAGE" (NAME: platform::programName()) and ends the
// process with kRunFailure (removing its temporary files).
[[noreturn]] void failCommand(const std::string& flag, const std::string& message);

// Writes text to stdout, remembering why a write failed for stdoutWritten.
void printOut(const std::string& text);

// Flushes stdout; when anything printed there was lost (a full disk, a
// closed pipe) prints "NAME: FLAG: cannot write to stdout: REASON" and
// returns false (the command then exits with kRunFailure).
bool stdoutWritten(const std::string& flag);

// --song FILE: compiles the score into *song (nothing without the flag).
// Prints the FILE:LINE errors and returns false on a bad score.
bool loadSongFlag(const Args& args, std::shared_ptr<synth::SongBlock>* song);

// Reads and compiles the score at path (never waiting on a pipe without a
// writer). On a fault prints "NAME: --song: ..." lines (FILE:LINE for each
// score error, at most 20 and a count of the rest) and returns false.
bool loadSongFile(const std::string& path, synth::SongBlock* song);

// The largest score file read; the built-in song's score is 60 KB.
inline constexpr size_t kMaxScoreBytes = size_t{64} << 20;

}  // namespace app
