// Output files written through a temporary file in the target's folder: it
// is created exclusively under a short new name (never through a symbolic
// link, never over an existing file) and renamed over the target only when
// complete. Until then it is removed on failure, at exitProcess, at a normal
// exit, and on every signal that ends the process (signal_cleanup.h). Main
// thread only.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct OutputFile {
  std::string path;       // the target
  std::string temporary;  // the file being written; empty when none is open
  int fd = -1;
  int writeError = 0;    // errno of the first failed write, 0 while all went well
  int cleanupSlot = -1;  // the temporary's place in the signal handler's table
};

// Creates the temporary file for `path`. On failure returns false with the
// reason (e.g. "Permission denied") in *error and nothing created.
bool createOutputFile(const std::string& path, OutputFile* file, std::string* error);

// Appends bytes. A failure is remembered (writeError) and later writes are
// skipped, so a caller may check once, at commit.
bool writeOutputFile(OutputFile* file, const void* bytes, size_t count);

// Flushes the data to the disk and renames the file over the target. On a
// failure removes it and returns false with "cannot write PATH: REASON".
bool commitOutputFile(OutputFile* file, std::string* error);

// Removes the temporary file (nothing when none is open).
void discardOutputFile(OutputFile* file);

// Removes every temporary file still open; exitProcess calls it.
void discardPendingOutputs();

// Why `path` cannot be made the target of an output, found before any work
// (a name longer than the folder allows, a file in a sticky folder that
// another user owns); empty when nothing is known against it.
std::string outputPathProblem(const std::string& path);

}  // namespace platform
