// Writing a video file with FFmpeg's libraries: one picture stream from RGBA8
// frames (H.264 yuv420p in MP4, or lossless FFV1 in Matroska), or copied
// packet by packet from other files without decoding, and one stereo
// 44,100 Hz audio stream from float frames (AAC, or 32-bit float PCM in the
// lossless file), which a capture part leaves out. The file is written under
// a temporary name and renamed only when it is complete. One thread at a
// time; the caller serialises the calls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_format.h"

namespace platform {

struct VideoSource;

inline constexpr int kMaxCrf = 51;  // H.264 takes constant rate factors 0..kMaxCrf

struct VideoFileSettings {
  std::string path;  // final name; the file grows under a temporary name beside it (output_file.h)
  int width = 0;     // even for H.264
  int height = 0;
  int fps = 0;                                            // frames per second: frame n has time n / fps
  bool lossless = false;                                  // FFV1 + float PCM in Matroska instead of H.264 + AAC in MP4
  int crf = 18;                                           // H.264 constant rate factor (0..kMaxCrf)
  int audioRate = kSampleRate;                            // frames per second of the audio stream
  bool audio = true;                                      // false: the file holds the picture stream only
  std::vector<std::pair<std::string, std::string>> tags;  // container metadata
};

struct VideoFile;

// Checks that this FFmpeg build has the encoders and muxer the settings need;
// returns an empty string or a one-line reason.
std::string videoEncodersMissing(bool lossless);

// Creates the temporary file and the streams. Returns nullptr with one line
// in *error (nothing is left on disk then).
VideoFile* openVideoFile(const VideoFileSettings& settings, std::string* error);

// As openVideoFile, but the picture stream takes its codec and parameters
// from `model`'s and is filled with copyVideoPacket instead of encoded.
VideoFile* openCopyVideoFile(const VideoFileSettings& settings, const VideoSource* model, std::string* error);

// Appends the packet `source` read last (video_source.h), its times moved
// later by `frameOffset` frames.
bool copyVideoPacket(VideoFile* file, const VideoSource* source, int64_t frameOffset, std::string* error);

// Appends the next picture: width x height RGBA8 pixels, bottom row first (as
// OpenGL reads them). Returns false with one line in *error.
bool writeVideoFrame(VideoFile* file, const uint8_t* rgba, std::string* error);

// Appends `frames` interleaved stereo float frames to the audio stream.
bool writeAudioFrames(VideoFile* file, const float* frames, int64_t count, std::string* error);

// Flushes the encoders, finishes the file and renames it to its final name.
// Returns false with one line in *error and removes the temporary file.
bool finishVideoFile(VideoFile* file, std::string* error);

// Closes and removes the temporary file (after a failure or an interrupt).
void discardVideoFile(VideoFile* file);

}  // namespace platform
