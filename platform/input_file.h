// Reads an input file whole, up to a limit, without ever waiting on a named
// pipe or device that nobody writes to: such a file reads as what it holds
// now (a pipe with a live writer is read until the writer closes it).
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

struct InputFile {
  InputState state = InputState::kRead;
  std::string reason;  // one phrase for every state but kRead, e.g. "is a folder"
  std::vector<uint8_t> bytes;
};

// At most `limit` bytes are read; the rest of the file is left unread.
InputFile readInputFile(const std::string& path, size_t limit);

}  // namespace platform
