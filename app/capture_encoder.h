// The capture's encoder thread: takes pictures read back by the main thread
// through a small ring of buffers, encodes each one, then muxes the song's
// audio up to that picture's end, so drawing, read-back and encoding overlap.
// nextBuffer/submit/finish are called by the main thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/song_audio.h"
#include "platform/video_file.h"

namespace app {

class CaptureEncoder {
 public:
  CaptureEncoder(platform::VideoFile* file, size_t pictureBytes, SongAudio audio);
  ~CaptureEncoder();

  // A free buffer for the next picture (waits while all are queued), or
  // nullptr once encoding has failed.
  uint8_t* nextBuffer();
  // Queues the picture in `buffer` (from nextBuffer), then the audio up to
  // `audioEnd` frames from the start of the file.
  void submit(uint8_t* buffer, int64_t audioEnd);
  // Waits for the queued pictures, then finishes the file (keep) or removes
  // it. Returns false with one line in *error when anything failed.
  bool finish(bool keep, std::string* error);

  double busySeconds() const { return busyNs_ * 1e-9; }          // time spent encoding and muxing
  double songWaitSeconds() const { return songWaitNs_ * 1e-9; }  // time waiting for the song's render
  double waitedSeconds() const { return waitNs_ * 1e-9; }        // main thread waiting for a free buffer

 private:
  struct Job {
    int buffer;
    int64_t audioEnd;
  };
  void run();

  platform::VideoFile* file_;
  SongAudio audio_;
  std::vector<std::vector<uint8_t>> buffers_;
  std::vector<int> free_;
  std::deque<Job> queue_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closing_ = false;
  bool failed_ = false;
  std::string error_;
  int64_t audioWritten_ = 0;
  int64_t busyNs_ = 0;      // encoder thread only until joined
  int64_t songWaitNs_ = 0;  // the same
  int64_t waitNs_ = 0;      // main thread only
  std::thread thread_;
};

}  // namespace app
