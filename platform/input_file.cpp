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

// Reads until `limit`, the end of the data, or (for a device) no data ready now.
bool readAll(int fd, bool isPipe, size_t limit, std::vector<uint8_t>* bytes, int* error) {
  constexpr size_t kChunk = 1 << 16;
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
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) {
      *error = errno;
      return false;
    }
  }
  return true;
}

}  // namespace

InputFile readInputFile(const std::string& path, size_t limit) {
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
  const bool ok = readAll(fd, isPipe, limit, &file.bytes, &error);
  close(fd);
  if (!ok) {
    file.state = InputState::kCannotOpen;
    file.reason = std::strerror(error);
  } else if (file.bytes.empty() && (isPipe || isDevice)) {
    file.state = InputState::kNoData;
    file.reason = isPipe ? "is a pipe with no writer" : "is a device with nothing to read";
  }
  return file;
}

}  // namespace platform
