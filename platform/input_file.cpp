// readInputFile: a non-blocking open, so that opening a FIFO never waits for
// a writer; regular files are then read normally, pipes wait only while a
// writer holds them open, and devices give what they have at once.
#include "platform/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr int kSilenceMs = 1000;  // a writer silent this long is waited for no more, or announced

// Reads until `limit`, the end of the data, or (for a device) no data ready
// now. *stalled is set when an impatient read gave up on a silent writer.
bool readAll(int fd, bool isPipe, size_t limit, const InputWait& wait, std::vector<uint8_t>* bytes, int* error,
             bool* stalled) {
  constexpr size_t kChunk = 1 << 16;
  bool announced = false;
  while (bytes->size() < limit) {
    const size_t have = bytes->size();
    bytes->resize(have + std::min(kChunk, limit - have));
    const ssize_t got = read(fd, bytes->data() + have, bytes->size() - have);
    if (got > 0) {
      bytes->resize(have + static_cast<size_t>(got));
      continue;
    }
    bytes->resize(have);
    if (got == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      *error = errno;
      return false;
    }
    // EAGAIN: a pipe whose writer has not written yet (a pipe without any
    // writer reads as end of data instead), or a device with nothing ready.
    if (!isPipe) return true;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, wait.patient && announced ? -1 : kSilenceMs);
    if (polled < 0 && errno != EINTR) {
      *error = errno;
      return false;
    }
    if (polled != 0) continue;
    if (!wait.patient) {
      *stalled = true;
      return true;
    }
    const std::string line = wait.waiting + "\n";
    const ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
    announced = true;
  }
  return true;
}

}  // namespace

InputFile readInputFile(const std::string& path, size_t limit, const InputWait& wait) {
  InputFile file;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.state = InputState::kCannotOpen;
    file.reason = std::strerror(errno);
    return file;
  }
  struct stat st {};
  fstat(fd, &st);
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    file.state = InputState::kFolder;
    file.reason = "is a folder";
    return file;
  }
  const bool isPipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  const bool isDevice = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
  // A regular file blocks only on the disk: read it the ordinary way.
  if (!isPipe && !isDevice) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int error = 0;
  bool stalled = false;
  const bool ok = readAll(fd, isPipe, limit, wait, &file.bytes, &error, &stalled);
  close(fd);
  if (!ok) {
    file.state = InputState::kCannotOpen;
    file.reason = std::strerror(error);
  } else if (stalled) {
    file.reason = file.bytes.empty() ? "is a pipe whose writer gave no data for a second"
                                     : "is a pipe whose writer stopped for a second (what was read may be cut short)";
    if (file.bytes.empty()) file.state = InputState::kNoData;
  } else if (file.bytes.empty() && (isPipe || isDevice)) {
    file.state = InputState::kNoData;
    file.reason = isPipe ? "is a pipe with no writer" : "is a device with nothing to read";
  }
  return file;
}

}  // namespace platform
