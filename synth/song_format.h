// Facts of the song block format and of its delivery that both the score
// compiler (a build-time tool and --song) and the engine rely on: track
// header fields, the song buffer size, note-gate controllers, queue capacity
// and the control period. Header-only, so the build-time compiler needs no
// engine code.
#pragma once

#include <cstdint>

namespace synth {

constexpr uint32_t kEndWord = 0xFFFFFFFF;
constexpr int kMaxTracks = 65536;
constexpr int kMaxTrackEvents = 0xFFFF;  // the header's 16-bit event count
// The events of a whole song: as many as one full track for each of the 16
// instruments a track header's 4-bit field can name (1,048,560). This bounds
// what a score can cost, whatever its tracks: the compiler's events (12 bytes
// each), the block (4 or 5 bytes each) and the render thread's deliveries.
constexpr int kMaxSongEvents = 16 * kMaxTrackEvents;
constexpr uint32_t kMaxEventTick = 0xFFFFFF;  // ticks are stored in three bytes

// The song buffer holds whole blocks of 64 frames.
constexpr int32_t kSongBufferBlocks = 173313;
constexpr int64_t kSongBufferFrames = int64_t{kSongBufferBlocks} * 64;

// The tempo a song may have, beats per minute. The timeline's 440 beats
// take 26 s at the fastest and 22 min at the slowest; a tempo near zero
// would never reach the end of the show.
constexpr float kMinTempo = 20.0f;
constexpr float kMaxTempo = 999.0f;

enum TrackKind { kNoteOffTrack = 0, kNoteOnTrack = 1, kControllerTrack = 3 };

// Track header (u32): bits 0..15 events n, 16..23 controller, 24..27 kind
// (0 note-off, 1 note-on, 3 controller, other = note-off), 28..31 instrument.
inline int trackEvents(uint32_t h) { return static_cast<int>(h & 0xFFFF); }
inline int trackController(uint32_t h) { return static_cast<int>((h >> 16) & 0xFF); }
inline int trackKind(uint32_t h) { return static_cast<int>((h >> 24) & 0xF); }
inline int trackInstrument(uint32_t h) { return static_cast<int>(h >> 28); }
inline uint32_t makeTrackHeader(int events, int controller, int kind, int instrument) {
  return static_cast<uint32_t>(events) | (static_cast<uint32_t>(controller) << 16) |
         (static_cast<uint32_t>(kind) << 24) | (static_cast<uint32_t>(instrument) << 28);
}

// Controllers 112..127 also gate the notes 60..75 (controller - 52).
constexpr int kFirstNoteGate = 112;
constexpr int kNoteGateOffset = 52;
inline bool isNoteGate(int controller) { return controller >= kFirstNoteGate; }
inline int noteGateNote(int controller) { return controller - kNoteGateOffset; }

// Pending note-ons (and separately note-offs) one voice manager can hold
// until it takes them at its next control tick; further events are dropped.
constexpr int kQueueCapacity = 32;

// Coefficient work and queued notes are taken on every kControlPeriod-th
// frame (sample ticks 1, 17, 33, ...).
constexpr uint32_t kControlPeriod = 16;
static_assert((kControlPeriod & (kControlPeriod - 1)) == 0, "a power of two: the test is a mask");

}  // namespace synth
