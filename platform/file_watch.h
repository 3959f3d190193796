// Watching source folders for saved files (inotify): a file written and
// closed, or moved in (an editor's save by rename), is reported once by its
// path. Folders are watched one level deep. Main thread; never blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FileWatch {
  int fd = -1;
  std::vector<std::pair<int, std::string>> folders;  // {watch descriptor, folder path}
};

// Opens a watch on `folders`. Returns false with the system's reason in
// *error when inotify or any folder cannot be watched.
bool openFileWatch(const std::vector<std::string>& folders, FileWatch* watch, std::string* error);

// The paths ("FOLDER/NAME") of files saved since the last call, each once,
// in the order first seen.
std::vector<std::string> takeSavedFiles(FileWatch& watch);

void closeFileWatch(FileWatch& watch);

// When the file at `path` was last written, in nanoseconds of the wall clock
// (wallClockNs); 0 when it cannot be read. Save-to-effect latencies are
// measured from it.
int64_t modifiedTimeNs(const std::string& path);
int64_t wallClockNs();

}  // namespace platform
