// The song block: a 16-byte header, a delta-coded stream of event tracks and
// the plain end word 0xFFFFFFFF. Decoded in place once at start-up.
// Each track: its header (song_format.h), then n bytes each of tick bits 0..7,
// 8..15, 16..23, data, and for note-on tracks the velocity.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "synth/little_endian.h"
#include "synth/song_format.h"

namespace synth {

struct PatchGraph;

struct SongHeader {
  float bpm;               // tempo, beats per minute
  int32_t totalSamples;    // song length in frames
  int32_t samplesPerTick;  // frames per event tick, and the render block size
  int32_t encodedLength;   // delta-coded bytes after the header
};
static_assert(sizeof(SongHeader) == 16);

struct SongBlock {
  std::vector<uint8_t> bytes;  // header, stream, end word

  SongHeader header() const {
    SongHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }
  uint8_t* stream() { return bytes.data() + sizeof(SongHeader); }
  const uint8_t* stream() const { return bytes.data() + sizeof(SongHeader); }
};

inline size_t trackBytes(uint32_t h) {
  return 4 + static_cast<size_t>(trackEvents(h)) * (trackKind(h) == kNoteOnTrack ? 5 : 4);
}

// The built-in song block (compiled from its score at build time), a copy.
SongBlock builtinSong();

// Checks a still-coded block against its own limits and against the patch's
// fixed positions for every instrument it plays (bit a of *played set when
// instrument a has note events). Empty string = acceptable.
std::string checkSong(const SongBlock& song, const PatchGraph& patch, uint32_t* played = nullptr);
// In-place delta decoding of the stream (running byte sum modulo 256).
void decodeSong(SongBlock& song);

}  // namespace synth
