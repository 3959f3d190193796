// Reading the picture stream of a video file packet by packet without
// decoding it (libavformat), for joining capture parts: the container's
// metadata, the stream's codec and size, and each packet's frame number.
// One thread at a time per source.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct VideoSource;

struct VideoSourceInfo {
  std::vector<std::pair<std::string, std::string>> tags;  // container metadata, keys in lower case
  std::string codec;                                      // e.g. "ffv1", "h264"
  int width = 0;
  int height = 0;
  int fps = 0;             // frames per second of the stream (0 when not a whole number)
  std::string codecSetup;  // the codec's global header bytes (equal for parts made with equal settings)
  bool hasAudio = false;   // the file holds an audio stream too
};

struct VideoPacketInfo {
  int64_t frame = 0;  // presentation time in frames from the start of the file
  bool key = false;   // a key frame
};

// Opens `path` and reads its header. Returns nullptr with one line in *error
// (e.g. "not a video file: Invalid data found when processing input").
VideoSource* openVideoSource(const std::string& path, VideoSourceInfo* info, std::string* error);

// Reads the next packet of the picture stream, its time counted in frames of
// 1/fps s. Returns 1 with *packet filled, 0 at the end of the file, -1 with
// one line in *error.
int readVideoPacket(VideoSource* source, int fps, VideoPacketInfo* packet, std::string* error);

// Bytes of the file read so far (for progress).
int64_t videoSourceBytesRead(const VideoSource* source);

void closeVideoSource(VideoSource* source);

}  // namespace platform
