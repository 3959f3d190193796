// Reads an input file whole, up to a limit, without ever waiting on a named
// pipe or device that nobody writes to: such a file reads as what it holds
// now. A pipe with a live writer is read until the writer closes it: for a
// file the user named on the command line however long that takes (saying
// so on stderr after a second), for any other at most until it has been
// silent for a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class InputState {
  kRead,        // bytes holds the file's first bytes (possibly none)
  kCannotOpen,  // reason says why
  kFolder,      // a directory
  kNoData,      // a pipe without a writer, or a device with nothing to read
};

// How long a pipe whose writer gives no data is waited for.
struct InputWait {
  bool patient = false;  // as long as it takes (else until a second of silence)
  std::string waiting;   // patient: the line printed on stderr once a second has passed
};

struct InputFile {
  InputState state = InputState::kRead;
  std::string reason;  // one phrase for every state but kRead, e.g. "is a folder";
                       // also for kRead when an impatient read stopped at a silent writer
  std::vector<uint8_t> bytes;
};

// At most `limit` bytes are read; the rest of the file is left unread.
InputFile readInputFile(const std::string& path, size_t limit, const InputWait& wait = {});

}  // namespace platform
