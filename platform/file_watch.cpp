// inotify behind FileWatch: non-blocking reads of IN_CLOSE_WRITE and IN_MOVED_TO.
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

bool openFileWatch(const std::vector<std::string>& folders, FileWatch* watch, std::string* error) {
  // Reopening an open watch first releases its descriptor and folder list.
  closeFileWatch(*watch);
  watch->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch->fd < 0) {
    *error = std::string("cannot watch files: ") + std::strerror(errno);
    return false;
  }
  for (const std::string& folder : folders) {
    const int wd = inotify_add_watch(watch->fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    if (wd < 0) {
      *error = "cannot watch " + folder + ": " + std::strerror(errno);
      // One bad folder undoes the whole watch, so a caller never holds a partial one.
      closeFileWatch(*watch);
      return false;
    }
    watch->folders.push_back({wd, folder});
  }
  return true;
}

std::vector<std::string> takeSavedFiles(FileWatch& watch) {
  std::vector<std::string> saved;
  // A closed watch reports nothing, so callers need not check first.
  if (watch.fd < 0) return saved;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = read(watch.fd, buffer, sizeof buffer);
    // The descriptor is non-blocking: an empty queue makes read fail with EAGAIN, which ends the
    // loop.
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: the name follows the fixed part, padded, and len counts the
      // padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Without a name there is no file to report, as when the event queue overflowed.
      if (event->len == 0) continue;
      // No break after a match: inotify gives one folder listed under two paths the same
      // descriptor, and the file is then reported under both.
      for (const auto& [wd, folder] : watch.folders) {
        if (wd != event->wd) continue;
        const std::string path = folder + "/" + event->name;
        if (std::find(saved.begin(), saved.end(), path) == saved.end()) saved.push_back(path);
      }
    }
  }
  return saved;
}

void closeFileWatch(FileWatch& watch) {
  if (watch.fd >= 0) close(watch.fd);
  watch.fd = -1;
  watch.folders.clear();
}

int64_t modifiedTimeNs(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

int64_t wallClockNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace platform
