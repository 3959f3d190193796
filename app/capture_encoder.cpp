/*
 * Writes pictures and their audio on a separate thread while the main thread prepares the next
 * ones. Buffer numbers circulate: nextBuffer takes one from free_, submit puts it into queue_, and
 * run returns it once written. One mutex guards both lists and the flags, and one condition
 * variable wakes either side. finish ends the thread, so it comes last.
 */
#include "app/capture_encoder.h"

#include <algorithm>

#include "player/audio_clock.h"

namespace app {
namespace {

constexpr int kPictureBuffers = 3;  // one being filled, one queued, one encoding

}  // namespace

CaptureEncoder::CaptureEncoder(platform::VideoFile* file, size_t pictureBytes, SongAudio audio)
    : file_(file), audio_(audio) {
  for (int i = 0; i < kPictureBuffers; ++i) {
    buffers_.emplace_back(pictureBytes);
    free_.push_back(i);
  }
  thread_ = std::thread([this] { run(); });
}

CaptureEncoder::~CaptureEncoder() {
  // Still joinable means finish was never called, so the file is discarded.
  if (thread_.joinable()) {
    std::string ignored;
    finish(false, &ignored);
  }
}

uint8_t* CaptureEncoder::nextBuffer() {
  const int64_t start = player::steadyNowNs();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
  waitNs_ += player::steadyNowNs() - start;
  if (failed_) return nullptr;
  const int index = free_.back();
  free_.pop_back();
  return buffers_[index].data();
}

// `buffer` must come from nextBuffer, as the search has no end test.
void CaptureEncoder::submit(uint8_t* buffer, int64_t audioEnd) {
  int index = 0;
  while (buffers_[index].data() != buffer) ++index;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({index, audioEnd});
  }
  changed_.notify_all();
}

bool CaptureEncoder::finish(bool keep, std::string* error) {
  {
    std::unique_lock lock(mutex_);
    if (!keep) {
      // Pictures still queued are dropped: the file is removed anyway.
      for (const Job& job : queue_) free_.push_back(job.buffer);
      queue_.clear();
    }
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // Read without the lock, which is fine after the join.
  if (failed_ || !keep) {
    platform::discardVideoFile(file_);
    *error = error_;
    return false;
  }
  return platform::finishVideoFile(file_, error);
}

void CaptureEncoder::run() {
  for (;;) {
    Job job{};
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // Closing alone does not stop the loop; queued pictures are written first.
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    const int64_t start = player::steadyNowNs();
    const int64_t songWaitBefore = songWaitNs_;
    std::string error;
    const bool ok = platform::writeVideoFrame(file_, buffers_[job.buffer].data(), &error) &&
                    writeSongAudio(file_, audio_, job.audioEnd, &audioWritten_, &songWaitNs_, &error);
    // Of 50 ms with 20 ms waiting for the song, 30 count as busy.
    busyNs_ += player::steadyNowNs() - start - songWaitNs_ + songWaitBefore;
    {
      std::lock_guard lock(mutex_);
      free_.push_back(job.buffer);
      if (!ok) {
        failed_ = true;
        error_ = error;
      }
    }
    changed_.notify_all();
    if (!ok) return;
  }
}

}  // namespace app
