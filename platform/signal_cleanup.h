// What a signal that ends the process removes first: the temporary files of
// outputs being written, and the files and folders a command created. Paths
// sit in a fixed table that the handler reads without allocating; the handler
// does only async-signal-safe work (unlink, rmdir, write, _exit, raise).
// Registration is for the main thread; the handler may run on any thread.
#pragma once

#include <string>

namespace platform {

enum class CleanupKind {
  kTemporary,  // an output's temporary file; the message names the target
  kFile,       // a finished file this run created
  kFolder,     // a folder this run created, removed once its files are
};

// Installs the handler on every signal whose default action ends the
// process (where the signal still has its default action: a command with
// its own handling, or a signal the caller ignores, keeps it). The ending
// signals (SIGHUP, SIGINT, SIGPIPE, SIGTERM, ...) remove the paths, print
// one line per path and exit with 128 + the signal; the crashing ones
// (SIGSEGV, SIGABRT, SIGBUS, ...) remove the paths and then take their
// default action. Idempotent.
void installSignalCleanup();

// Adds `path` to the table (`target` is the file a temporary stands for);
// returns its slot, or -1 when the table is full (the path then stays on a
// signal).
int addCleanupPath(CleanupKind kind, const std::string& path, const std::string& target = "");

// Takes the slot out of the table (the path is kept, or was removed by the caller).
void dropCleanupPath(int slot);

// Removes every temporary file still in the table and every created folder
// that is still empty (exitProcess and a normal exit call it); finished
// files stay.
void removeUnfinished();

// Test hook: DEMO_TEST_SIGNAL=N@MOMENT raises signal N on the calling thread
// when the program reaches `moment` ("start": the output exists and no work
// is done; "precalc": the precalculation run begins, the program builds may
// still run on their workers; "work": the command's output is half done).
// Nothing without the variable.
void testSignalPoint(const char* moment);

}  // namespace platform
