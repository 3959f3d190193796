// The reader's FFmpeg state, shared by video_source.cpp and video_file.cpp
// (which copies the packet last read into another file), and FFmpeg's error
// text. Platform code only.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace platform {

inline std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct VideoSource {
  std::string path;
  AVFormatContext* format = nullptr;
  int stream = -1;             // index of the picture stream
  AVPacket* packet = nullptr;  // the packet last read by readVideoPacket
};

}  // namespace platform
