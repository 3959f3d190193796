// The song block: a 16-byte header, a delta-coded stream of event tracks and
// the plain end word 0xFFFFFFFF. Decoded in place once at start-up.
// Each track: its header (song_format.h), then n bytes each of tick bits 0..7,
// 8..15, 16..23, data, and for note-on tracks the velocity (TrackEvents).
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

// One track of a decoded stream: its header and the event arrays after it.
// Event k's tick is spread over the first three arrays (bits 0..7, 8..15,
// 16..23); then come the data bytes (note, or controller value) and, on
// note-on tracks, the velocities.
struct TrackEvents {
  uint32_t header;
  const uint8_t* arrays;

  int count() const { return trackEvents(header); }
  uint32_t tick(uint32_t k) const {
    const uint32_t n = static_cast<uint32_t>(count());
    return arrays[k] | (uint32_t{arrays[n + k]} << 8) | (uint32_t{arrays[2 * n + k]} << 16);
  }
  int data(uint32_t k) const { return arrays[3 * static_cast<uint32_t>(count()) + k]; }
  int velocity(uint32_t k) const { return arrays[4 * static_cast<uint32_t>(count()) + k]; }
  const uint8_t* next() const { return arrays + (trackBytes(header) - 4); }  // the following header word
};

// The track whose header word starts at p (which may be the end word).
inline TrackEvents trackAt(const uint8_t* p) { return {readU32(p), p + 4}; }

// The built-in song block (compiled from its score at build time), a copy.
SongBlock builtinSong();

// Checks a still-coded block against its own limits and against the patch's
// fixed positions for every instrument it plays (bit a of *played set when
// instrument a has note events). Empty string = acceptable.
std::string checkSong(const SongBlock& song, const PatchGraph& patch, uint32_t* played = nullptr);
// In-place delta decoding of the stream (running byte sum modulo 256).
void decodeSong(SongBlock& song);

}  // namespace synth
