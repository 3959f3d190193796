// The temporary files of outputs, and the signal handler that removes them.
// Open temporary names are kept in a fixed table the handler can read
// without allocating; a handler is installed only where the signal still
// has its default action (a command with its own handling keeps it).
#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

constexpr int kMaxPending = 8;
constexpr size_t kMaxPath = 4096;

struct Pending {
  char temporary[kMaxPath];
  char target[kMaxPath];
  // The handler reads the two paths only while this is nonzero; a signal cannot see a half-done
  // store to it.
  volatile std::sig_atomic_t used;
};
Pending pending[kMaxPending];

void copyPath(char* out, const std::string& path) {
  const size_t n = std::min(path.size(), kMaxPath - 1);
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
}

void registerPending(const OutputFile& file) {
  for (Pending& p : pending) {
    if (p.used) continue;
    copyPath(p.temporary, file.temporary);
    copyPath(p.target, file.path);
    // Keeps the compiler from moving the copies past the store to used; otherwise a signal could
    // find the slot in use with a half-written path.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    p.used = 1;
    return;
  }
}

// Matches by temporary path, so a file that has no slot changes nothing.
void unregisterPending(const OutputFile& file) {
  for (Pending& p : pending)
    if (p.used && file.temporary == p.temporary) p.used = 0;
}

// Uses write rather than stdio, whose locks the interrupted code might hold.
void say(const char* text) {
  const ssize_t ignored = write(2, text, std::strlen(text));
  (void)ignored;
}

void onSignal(int signal) {
  for (Pending& p : pending) {
    if (!p.used) continue;
    unlink(p.temporary);
    if (isatty(2)) say("\n");  // ends a progress line left open on a terminal
    say("demo: interrupted; ");
    say(p.target);
    say(" was not written\n");
  }
  // _exit skips atexit functions and stream flushing, which must not run inside a signal handler.
  _exit(128 + signal);
}

void installHandlers() {
  // Without this flag each new output would register discardPendingOutputs with atexit again.
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    // An ignored signal is left alone too, so a command started with SIGINT ignored keeps ignoring
    // it.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  std::atexit(discardPendingOutputs);
}

// The first bytes of the target's name, cut at a character boundary, so
// that the temporary name stays short whatever the target's length.
std::string shortStem(const std::string& name) {
  constexpr size_t kStemBytes = 32;
  if (name.size() <= kStemBytes) return name;
  // name[n] is the first byte dropped; while it continues a character, the cut moves back. A
  // 3-byte character at bytes 31 to 33 gives n = 31.
  size_t n = kStemBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;  // a UTF-8 continuation byte
  return name.substr(0, n);
}

std::string randomTag() {
  // Separates calls that read the same clock value. A clash is still possible, and O_EXCL in
  // createOutputFile detects it.
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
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

bool createOutputFile(const std::string& path, OutputFile* file, std::string* error) {
  *file = OutputFile{};
  file->path = path;
  const size_t slash = path.rfind('/');
  // "out/a.png" splits into "out/" and "a.png". The temporary file shares the target's folder
  // because rename cannot cross file systems.
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  installHandlers();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = folder + shortStem(name) + "." + randomTag() + ".part";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file->temporary = temporary;
      file->fd = fd;
      registerPending(*file);
      return true;
    }
    // Only a taken name is worth another tag; other errors, such as a missing folder, would just
    // repeat.
    if (errno != EEXIST) break;
  }
  *error = std::strerror(errno);
  return false;
}

bool writeOutputFile(OutputFile* file, const void* bytes, size_t count) {
  const char* p = static_cast<const char*>(bytes);
  // write may accept fewer bytes than asked, so the loop advances by what was taken.
  while (count > 0 && file->writeError == 0) {
    const ssize_t n = write(file->fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO keeps writeError nonzero.
      file->writeError = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
  return file->writeError == 0;
}

bool commitOutputFile(OutputFile* file, std::string* error) {
  // EINVAL means the file does not support syncing, which is not counted as a write failure.
  if (file->writeError == 0 && fdatasync(file->fd) != 0 && errno != EINVAL) file->writeError = errno;
  // Closed even after an error; some file systems report delayed write errors only here.
  if (close(file->fd) != 0 && file->writeError == 0) file->writeError = errno;
  // Keeps discardOutputFile from closing the number again, when it might belong to another file.
  file->fd = -1;
  // rename replaces the target in one step, so a reader opens either the old file or the complete
  // new one.
  if (file->writeError == 0 && std::rename(file->temporary.c_str(), file->path.c_str()) != 0) file->writeError = errno;
  if (file->writeError != 0) {
    *error = "cannot write " + file->path + ": " + std::strerror(file->writeError);
    discardOutputFile(file);
    return false;
  }
  unregisterPending(*file);
  file->temporary.clear();
  return true;
}

// Leaves path and writeError in place, so callers can still build a message from them.
void discardOutputFile(OutputFile* file) {
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  if (file->temporary.empty()) return;
  // Unlinking comes before freeing the slot: in the reverse order, a signal in between would leave
  // the file behind.
  unlink(file->temporary.c_str());
  unregisterPending(*file);
  file->temporary.clear();
}

// Closes no descriptors and leaves the OutputFile objects unchanged, so it suits only the end of
// the process.
void discardPendingOutputs() {
  for (Pending& p : pending) {
    if (!p.used) continue;
    unlink(p.temporary);
    p.used = 0;
  }
}

}  // namespace platform
