/*
 * Answers path and terminal questions with one or two system calls each and keeps no state, so an
 * answer holds only for the moment of the call.
 */
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

PathKind pathKind(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links: a link to a folder counts as Folder, a dangling link as Missing,
  // like any path that cannot be examined.
  if (stat(path.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool isWritable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

bool makeFolder(const std::string& path, std::string* error) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool stderrIsTerminal() { return isatty(2) != 0; }

}  // namespace platform
