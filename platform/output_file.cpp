// The temporary files of outputs: created new beside the target, entered in
// the signal handler's table (signal_cleanup.h) while they exist, renamed
// over the target when complete.
#include "platform/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/signal_cleanup.h"

namespace platform {
namespace {

// The first bytes of the target's name, cut at a character boundary, so
// that the temporary name stays short whatever the target's length.
std::string shortStem(const std::string& name) {
  constexpr size_t kStemBytes = 32;
  if (name.size() <= kStemBytes) return name;
  // Example: in a 40-byte name with a two-byte character at bytes 31 and 32, byte 32 is a
  // continuation byte, so n steps back to 31 and the whole character is dropped.
  size_t n = kStemBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // a UTF-8 continuation byte
  return name.substr(0, n);
}

std::string randomTag() {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The process id separates processes and the counter separates calls that read the same clock
  // value. Uniqueness is not assumed: createOutputFile tries again when a name is taken.
  uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
               (++counter * 0x9E3779B97F4A7C15ull);
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 29;
    tag += kAlphabet[x % 36];
  }
  return tag;
}

}  // namespace

// For "out/a.png" the temporary is "out/a.png.", six random characters and ".part". Being in the
// target's folder keeps it on the same file system, which rename requires.
bool createOutputFile(const std::string& path, OutputFile* file, std::string* error) {
  *file = OutputFile{};
  file->path = path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  installSignalCleanup();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = folder + shortStem(name) + "." + randomTag() + ".part";
    // O_EXCL makes open fail on an existing name, including a symbolic link, so success means this
    // call created the file.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file->temporary = temporary;
      file->fd = fd;
      file->cleanupSlot = addCleanupPath(CleanupKind::kTemporary, temporary, path);
      return true;
    }
    // Only a taken name is worth another tag; an error such as a missing folder would repeat.
    if (errno != EEXIST) break;
  }
  *error = std::strerror(errno);
  return false;
}

bool writeOutputFile(OutputFile* file, const void* bytes, size_t count) {
  const char* p = static_cast<const char*>(bytes);
  while (count > 0 && file->writeError == 0) {
    const ssize_t n = write(file->fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so EIO stands in for it; otherwise the loop could spin
    // forever.
    if (n <= 0) {
      file->writeError = n < 0 ? errno : EIO;
      break;
    }
    // write may take fewer bytes than asked; the loop goes on with the rest.
    p += n;
    count -= static_cast<size_t>(n);
  }
  return file->writeError == 0;
}

bool commitOutputFile(OutputFile* file, std::string* error) {
  // EINVAL means the file does not support syncing, which is not a failed write.
  if (file->writeError == 0 && fdatasync(file->fd) != 0 && errno != EINVAL) file->writeError = errno;
  if (close(file->fd) != 0 && file->writeError == 0) file->writeError = errno;
  // Cleared even when close failed, so that discardOutputFile does not close the same number
  // again.
  file->fd = -1;
  if (file->writeError == 0 && std::rename(file->temporary.c_str(), file->path.c_str()) != 0) file->writeError = errno;
  if (file->writeError != 0) {
    *error = "cannot write " + file->path + ": " + std::strerror(file->writeError);
    discardOutputFile(file);
    return false;
  }
  // Only after the rename: until then a signal must still find the temporary in the table and
  // remove it.
  dropCleanupPath(file->cleanupSlot);
  file->cleanupSlot = -1;
  file->temporary.clear();
  return true;
}

void discardOutputFile(OutputFile* file) {
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  // After a commit or an earlier discard the name is empty, so a repeated call does nothing.
  if (file->temporary.empty()) return;
  unlink(file->temporary.c_str());
  dropCleanupPath(file->cleanupSlot);
  file->cleanupSlot = -1;
  file->temporary.clear();
}

void discardPendingOutputs() { removeUnfinished(); }

std::string outputPathProblem(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (path.size() >= PATH_MAX) return "is longer than " + std::to_string(PATH_MAX - 1) + " bytes";
  const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 for no limit or an error, such as a missing folder; the length check is
  // then skipped.
  if (nameMax > 0 && name.size() > static_cast<size_t>(nameMax))
    return "has a name of " + std::to_string(name.size()) + " bytes; the folder allows at most " +
           std::to_string(nameMax);
  // In a sticky folder only the owner of a file (or of the folder) may
  // replace it, and root through CAP_FOWNER, taken here as user 0.
  struct stat dir {
  }, target{};
  // lstat rather than stat, because a rename replaces a symbolic link itself, not the file it
  // points to.
  if (stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && lstat(path.c_str(), &target) == 0) {
    const uid_t user = geteuid();
    if (user != 0 && target.st_uid != user && dir.st_uid != user)
      return "belongs to another user in a sticky folder and cannot be replaced";
  }
  return "";
}

}  // namespace platform
