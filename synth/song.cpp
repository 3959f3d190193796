// Song block decoding and the start-up check of a song (main thread).
#include "synth/song.h"

#include <cmath>
#include <cstdio>

#include "synth/builtin_song.h"
#include "synth/node_catalog.h"
#include "synth/patch_graph.h"

namespace synth {

// Supplies the built-in block, checks a block and decodes it. checkSong expects the stream still
// coded: it tests the header, walks the tracks on a decoded copy, then checks the patch for each
// instrument that plays. decodeSong alters the block itself, so it belongs after checkSong and may
// run only once, since a second pass would sum the sums.
SongBlock builtinSong() { return {std::vector<uint8_t>(kBuiltinSongBytes, kBuiltinSongBytes + kBuiltinSongSize)}; }

namespace {

// The stream's delta coding undone in place: each byte becomes the running
// byte sum, modulo 256.
void runningSum(uint8_t* p, size_t n) {
  uint8_t sum = 0;
  // Coded bytes 5, 3, 254 become 5, 8, 6, the last sum wrapping from 262.
  for (size_t i = 0; i < n; ++i) p[i] = sum = static_cast<uint8_t>(sum + p[i]);
}

std::string checkInstrumentPositions(const PatchGraph& patch, int a) {
  const std::string who = "instrument " + std::to_string(a) + ": ";
  const uint32_t wake = wakeWord(a);
  // The bound is tested first, so words[wake] is read only when the index lies below constBase.
  if (wake >= patch.constBase || headerType(patch.words[wake]) != kWake || !headerIsGlobal(patch.words[wake])) {
    return who + "patch word " + std::to_string(wake) + " is not a global Wake node";
  }
  const uint32_t mixer = mixerWord(patch, a);
  if (mixer == kNoMixer) return who + "the patch has no mixer for it within its node records";
  const int n = headerInputCount(patch.words[mixer]);
  for (int k = 0; k < n; ++k) {
    uint32_t in = patch.words[mixer + 1 + k];
    if (in >= patch.constBase || headerType(patch.words[in]) != kVoiceManager) {
      return who + "mixer input " + std::to_string(k) + " is not a VoiceManager";
    }
  }
  return {};
}

}  // namespace

void decodeSong(SongBlock& song) {
  const int32_t length = song.header().encodedLength;
  if (length > 0) runningSum(song.stream(), static_cast<size_t>(length));
}

std::string checkSong(const SongBlock& song, const PatchGraph& patch, uint32_t* played) {
  if (song.bytes.size() < sizeof(SongHeader)) return "shorter than its 16-byte header";
  const SongHeader h = song.header();
  if (!(h.bpm >= kMinTempo && h.bpm <= kMaxTempo)) {  // also NaN
    char text[96];
    std::snprintf(text, sizeof text, "tempo %g BPM is outside %g..%g", h.bpm, kMinTempo, kMaxTempo);
    return text;
  }
  // Must precede the block count below, which divides by this value.
  if (h.samplesPerTick < 1) return "samplesPerTick must be at least 1";
  if (h.totalSamples > kSongBufferFrames) {
    return "totalSamples " + std::to_string(h.totalSamples) + " exceeds the song buffer of " +
           std::to_string(kSongBufferFrames) + " frames";
  }
  // Rounds up to whole blocks, as the last one is rendered in full: 1000 frames at 256 per tick
  // need 4 blocks, or 1024 frames. The 64-bit type keeps the sum from overflowing.
  const int64_t blocks = (int64_t{h.totalSamples} + h.samplesPerTick - 1) / h.samplesPerTick;
  if (h.totalSamples > 0 && blocks * h.samplesPerTick > kSongBufferFrames) {
    return "the last block of " + std::to_string(h.samplesPerTick) + " frames would end beyond the song buffer";
  }
  // The negative test comes first because the size sum is unsigned, where a negative length would
  // wrap.
  if (h.encodedLength < 0 || song.bytes.size() < sizeof(SongHeader) + h.encodedLength + 4u) {
    return "the block is shorter than its encoded length plus the end word";
  }
  const uint8_t* coded = song.stream();
  // The end word is not delta-coded, so it is compared in the raw bytes.
  if (readU32(coded + h.encodedLength) != kEndWord) return "missing end word after the encoded stream";
  // Decodes a copy, leaving the block coded for decodeSong.
  std::vector<uint8_t> s(coded, coded + h.encodedLength);
  runningSum(s.data(), s.size());
  bool plays[kInstrumentCount] = {};
  size_t at = 0;
  int tracks = 0;
  while (at < s.size()) {
    if (s.size() - at < 4) return "a track header is cut off by the end of the stream";
    const TrackEvents track = trackAt(&s[at]);
    const uint32_t th = track.header;
    // sequencerStep stops at the first end word, so tracks after this one would never play.
    if (th == kEndWord) return "an end word inside the stream at byte " + std::to_string(at);
    if (++tracks > kMaxTracks) return "more than 65,536 tracks";
    const std::string where = "track " + std::to_string(tracks - 1) + ": ";
    // A note-on track of 3 events takes 4 + 3 * 5 = 19 bytes; the size is checked before any event
    // byte is read.
    const size_t size = trackBytes(th);
    if (size > s.size() - at) return where + "its events run past the end of the stream";
    const int n = track.count();
    if (trackKind(th) == kControllerTrack) {
      if (trackController(th) >= 128)
        return where + "controller number " + std::to_string(trackController(th)) + " is not below 128";
      // Gate controllers deliver notes, so their instrument needs its Wake node and mixer too;
      // other controllers only set values.
      if (isNoteGate(trackController(th)) && n > 0) plays[trackInstrument(th)] = true;
    } else {
      for (int k = 0; k < n; ++k) {
        if (track.data(k) >= 128) return where + "note " + std::to_string(track.data(k)) + " is not below 128";
      }
      if (n > 0) plays[trackInstrument(th)] = true;
    }
    at += size;
  }
  // Written only once the stream has passed; an earlier error leaves the caller's value untouched.
  if (played != nullptr) *played = 0;
  for (int a = 0; a < kInstrumentCount; ++a) {
    if (!plays[a]) continue;
    if (played != nullptr) *played |= 1u << a;
    if (std::string problem = checkInstrumentPositions(patch, a); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace synth
