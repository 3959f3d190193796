// Song compiler and the start-up song check: exact block layout for a small
// score, the score errors with their lines, and the refusals of a bad block.
#include "synth/score/song_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "synth/patch_graph.h"
#include "synth/song.h"
#include "tools/patch_asm/patch_assembler.h"

namespace song_compiler {
namespace {

// Works on a copy of the compiled bytes, because decodeSong undoes the delta coding in place. The
// result is still a whole block with the 16-byte header in front, so callers find the first track
// at offset 16.
std::vector<uint8_t> decoded(const CompiledSong& s) {
  synth::SongBlock block{s.bytes};
  synth::decodeSong(block);
  return block.bytes;
}

// Walks the decoded stream with a moving pointer, so each step must match the size of the track
// just checked, and a wrong size also breaks the checks that follow. The score gives controller 11
// before controller 7 and puts both at ticks earlier than the notes, which shows that order in
// time is required within a track, not across the score.
TEST(SongCompiler, TracksInOrderWithDeltaCodingAndEndWord) {
  CompiledSong s = compileSong(R"(
    song bpm=105 frames=11092000 tick=64
    instrument 1 bass
    note 300 40 100 2      # off at 302
    note 301 45 90 1       # off at 302, same tick: source order kept
    ctl 11 5 64
    ctl 7 0 1
  )",
                               nullptr);
  ASSERT_TRUE(s.errors.empty()) << formatErrors("s", s.errors);
  synth::SongBlock block{s.bytes};
  const synth::SongHeader h = block.header();
  EXPECT_EQ(h.bpm, 105.0f);
  EXPECT_EQ(h.totalSamples, 11092000);
  EXPECT_EQ(h.samplesPerTick, 64);
  const std::vector<uint8_t> d = decoded(s);
  const uint8_t* t = d.data() + 16;
  // An instrument the score never mentions still gets a note-off and a note-on track, each just a
  // header word with a count of zero.
  EXPECT_EQ(synth::readU32(t), 0u) << "instrument 0: empty note-off track";
  EXPECT_EQ(synth::readU32(t + 4), 1u << 24) << "instrument 0: empty note-on track";
  t += 8;
  // The header word holds the instrument from bit 28, the track kind from bit 24 (0 note-off, 1
  // note-on, 3 controller), the controller number from bit 16 and the event count in the low 16
  // bits.
  EXPECT_EQ(synth::readU32(t), (1u << 28) | 2u) << "instrument 1 note-offs";
  const uint8_t offs[] = {46, 46, 1, 1, 0, 0, 40, 45};  // ticks 302, 302 (low, mid, high bytes), notes
  EXPECT_EQ(std::memcmp(t + 4, offs, sizeof offs), 0);
  t += 4 + 8;
  EXPECT_EQ(synth::readU32(t), (1u << 28) | (1u << 24) | 2u);
  // Ticks are stored as byte planes: all low bytes, then all middle bytes, then all high bytes.
  // Ticks 300 and 301 are 256 + 44 and 256 + 45, giving 44, 45, 1, 1, 0, 0. Notes and then
  // velocities follow, so a note-on takes five bytes and a note-off four.
  const uint8_t ons[] = {44, 45, 1, 1, 0, 0, 40, 45, 100, 90};
  EXPECT_EQ(std::memcmp(t + 4, ons, sizeof ons), 0);
  t += 4 + 10;
  EXPECT_EQ(synth::readU32(t), (1u << 28) | (3u << 24) | (7u << 16) | 1u) << "controllers in rising number";
  // One controller event takes 4 header bytes, 3 tick bytes and 1 value byte.
  t += 8;
  EXPECT_EQ(synth::readU32(t), (1u << 28) | (3u << 24) | (11u << 16) | 1u);
  // Instrument 0 has 2 empty tracks, instrument 1 has note-offs, note-ons and two controllers, and
  // the 14 remaining instruments add 2 empty tracks each.
  EXPECT_EQ(s.stats.tracks, 2 + 4 + 28);
  // The last tick comes from the note-offs: 300 + 2 and 301 + 1 both give 302, later than the last
  // note-on.
  EXPECT_EQ(s.stats.lastTick, 302u);
  EXPECT_EQ(s.stats.instruments[1].lowestNote, 40);
  // The encoded length covers the tracks alone, neither the 16 header bytes nor the end word, so
  // the end word sits directly after it.
  EXPECT_EQ(synth::readU32(d.data() + 16 + h.encodedLength), synth::kEndWord);
  EXPECT_EQ(d.size(), 16u + h.encodedLength + 4);
}

// The line is counted in the full source. The test puts two lines before the body, so the body's
// first line is 3 and its second is 4.
struct BadScore {
  const char* body;
  int line;
  const char* message;
};

TEST(SongCompiler, RefusesBadScoresWithLineAndReason) {
  // Several cases sit on a limit. Tick 16777215 is the largest that three bytes hold, so a note
  // there is refused for its note-off one tick later, while 16777216 is refused as a tick itself.
  // The ramp has an event on every tick from 0 to 70000 inclusive, hence 70001, more than the
  // header's 16-bit count can hold.
  const BadScore cases[] = {
      {"note 0 128 100 1", 3, "note 128 is outside 0..127"},
      {"note 16777215 60 100 1", 3, "beyond tick 16777215"},
      {"note 16777216 60 100 1", 3, "tick 16777216 is outside"},
      {"note 10 60 100 1\nnote 5 60 100 1", 4, "comes before"},
      {"ctl 10 10 1\nctl 10 9 1", 4, "comes before"},
      {"ctl 128 0 1", 3, "controller 128 is outside"},
      {"ctl 0 0 200", 3, "controller 0 value 200"},
      {"note 0 60 100 0", 3, "length 0 is outside"},
      {"bend 0 1", 3, "unknown statement 'bend'"},
      {"ramp 10 0 0 70000 127 1", 3, "a track of 70001 events; at most 65535"},
  };
  for (const BadScore& k : cases) {
    CompiledSong s = compileSong(std::string("song bpm=105 frames=640 tick=64\ninstrument 0 a\n") + k.body, nullptr);
    ASSERT_FALSE(s.errors.empty()) << k.body;
    EXPECT_NE(s.errors[0].message.find(k.message), std::string::npos) << k.body << "\n-> " << s.errors[0].message;
    EXPECT_EQ(s.errors[0].line, k.line) << k.body;
  }
  EXPECT_FALSE(compileSong("instrument 0 a\n", nullptr).errors.empty()) << "no song line";
  // The length alone fits, as the tick=64 score below shows: 11092032 is 173313 blocks of 64. In
  // blocks of 100 it needs 110921 of them, which end at frame 11092100.
  CompiledSong pastBuffer = compileSong("# a song\nsong bpm=105 frames=11092032 tick=100\n", nullptr);
  ASSERT_EQ(pastBuffer.errors.size(), 1u) << "the last block of 100 frames would end past the buffer";
  EXPECT_EQ(pastBuffer.errors[0].line, 2);
  EXPECT_TRUE(compileSong("song bpm=105 frames=11092032 tick=64\n", nullptr).errors.empty());
}

TEST(SongCompiler, QueueLimitCountsPerManagerAndIncludesGateControllers) {
  patch_asm::AssembledPatch patch = patch_asm::assemblePatch(R"(
    global root @root = Multiply(wake0, 1)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(low, high)
    global low = VoiceManager(tone, 0, 0, 0) keys=0..63
    global high = VoiceManager(tone, 0, 0, 0) keys=64..127
    voice tone = VoiceGate(1)
  )");
  ASSERT_TRUE(patch.errors.empty());
  // The graph points into the assembled patch's words, so the patch must stay alive and unchanged
  // while the graph is used.
  synth::PatchGraph graph = {patch.words.data(), static_cast<uint32_t>(patch.words.size()), patch.constBase,
                             patch.stereoBase};
  // Notes 40..59 fall in the low manager's key range and 80..99 in the high one's. Each gets 20 on
  // the same tick, under the limit of 32, while the instrument as a whole gets 40.
  std::string split = "song bpm=105 frames=640 tick=64\ninstrument 0 a\n";
  for (int i = 0; i < 20; ++i)
    split += "note 5 " + std::to_string(40 + i) + " 90 1\nnote 5 " + std::to_string(80 + i) + " 90 1\n";
  EXPECT_TRUE(compileSong(split, &graph).errors.empty()) << "40 notes, but 20 per manager";
  EXPECT_FALSE(compileSong(split, nullptr).errors.empty()) << "without the patch: 40 for the instrument";
  // The 32 notes 0..31 would just fill the low manager's queue. The gate controller on the same
  // tick is the 33rd entry, so the error appears only if controllers that act as note-ons are
  // counted.
  std::string gated = "song bpm=105 frames=640 tick=64\ninstrument 0 a\nctl 112 5 90\n";  // note 60: manager low
  for (int i = 0; i < 32; ++i) gated += "note 5 " + std::to_string(i) + " 90 1\n";
  CompiledSong s = compileSong(gated, &graph);
  ASSERT_FALSE(s.errors.empty());
  EXPECT_NE(s.errors[0].message.find("more than 32 note-ons"), std::string::npos) << s.errors[0].message;
}

// Queues empty on control ticks (every 16 frames): with blocks shorter than
// that, the events of consecutive blocks share one queue.
TEST(SongCompiler, QueueLimitCountsTheBlocksBeforeOneControlTick) {
  // Ticks 1 and 2 start 20 notes each, so the score fits only if a control tick separates them.
  // With 24 frames they start at frames 24 and 48, and the control tick at 32 empties the queue
  // between them. With 8 they start at 8 and 16, and both wait for the control tick at 16, making
  // 40.
  const struct {
    int tick;
    bool fits;
  } cases[] = {{64, true}, {16, true}, {24, true}, {8, false}, {1, false}};
  for (const auto& c : cases) {
    std::string score = "song bpm=105 frames=6400 tick=" + std::to_string(c.tick) + "\ninstrument 0 a\n";
    for (int t = 1; t <= 2; ++t) {
      for (int i = 0; i < 20; ++i) score += "note " + std::to_string(t) + " " + std::to_string(20 * t + i) + " 90 40\n";
    }
    EXPECT_EQ(compileSong(score, nullptr).errors.empty(), c.fits) << "tick " << c.tick;
  }
}

// A block from header values and a decoded stream (delta-coded here).
synth::SongBlock makeBlock(float bpm, int32_t total, int32_t perTick, const std::vector<uint8_t>& stream,
                           bool endWord = true) {
  synth::SongBlock b;
  b.bytes.resize(16);
  const int32_t length = static_cast<int32_t>(stream.size());
  std::memcpy(&b.bytes[0], &bpm, 4);
  std::memcpy(&b.bytes[4], &total, 4);
  std::memcpy(&b.bytes[8], &perTick, 4);
  std::memcpy(&b.bytes[12], &length, 4);
  uint8_t previous = 0;
  // Each byte is stored as its difference from the one before, modulo 256, starting from zero: 3,
  // 0 becomes 3, 253. The difference runs on across track boundaries.
  for (uint8_t v : stream) {
    b.bytes.push_back(static_cast<uint8_t>(v - previous));
    previous = v;
  }
  // The end word goes in after the coding, as plain bytes, and is not part of the length in the
  // header.
  if (endWord) b.bytes.insert(b.bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  return b;
}

// Writes the header low byte first and appends the arrays as given. The count in the header is not
// compared with them, which is how the cut-off track is made.
std::vector<uint8_t> track(uint32_t header, std::vector<uint8_t> arrays = {}) {
  std::vector<uint8_t> t;
  for (int shift = 0; shift < 32; shift += 8) t.push_back(static_cast<uint8_t>(header >> shift));
  for (uint8_t b : arrays) t.push_back(b);
  return t;
}

// The caller owns the assembled patch because the returned graph points into its words; it must
// outlive the graph. Only instrument 0 has a Wake and a mixer here.
synth::PatchGraph wakeAndMixerPatch(patch_asm::AssembledPatch& p) {
  p = patch_asm::assemblePatch(R"(
    global root @root = Multiply(wake0, 1)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127
    voice tone = VoiceGate(1)
  )");
  return {p.words.data(), static_cast<uint32_t>(p.words.size()), p.constBase, p.stereoBase};
}

TEST(SongCheck, RefusesBlocksTheRenderLoopCannotRun) {
  patch_asm::AssembledPatch p;
  const synth::PatchGraph patch = wakeAndMixerPatch(p);
  const std::vector<uint8_t> offTrack = track(1, {3, 0, 0, 60});  // instrument 0: note 60 off at tick 3
  struct Case {
    const char* what;
    synth::SongBlock block;
    const char* message;
  };
  // Each block differs from an accepted one in a single respect, and the message fragment shows
  // that the intended check refused it. The cut-off track announces two events, which need 8
  // bytes, but carries 4. Controller 200 is refused though its track has no events.
  const Case cases[] = {
      {"zero tempo", makeBlock(0, 640, 64, offTrack), "tempo"},
      {"negative tempo", makeBlock(-105, 640, 64, offTrack), "tempo"},
      {"NaN tempo", makeBlock(NAN, 640, 64, offTrack), "tempo"},
      {"infinite tempo", makeBlock(INFINITY, 640, 64, offTrack), "tempo"},
      {"samplesPerTick 0", makeBlock(105, 640, 0, offTrack), "samplesPerTick"},
      {"longer than the buffer", makeBlock(105, 173313 * 64 + 1, 64, offTrack), "exceeds the song buffer"},
      {"last block past the buffer", makeBlock(105, 173313 * 64, 1000, offTrack), "beyond the song buffer"},
      {"missing end word", makeBlock(105, 640, 64, offTrack, false), "end word"},
      {"controller 200", makeBlock(105, 640, 64, track((3u << 24) | (200u << 16))), "controller number 200"},
      {"note 200", makeBlock(105, 640, 64, track(1, {3, 0, 0, 200})), "note 200 is not below 128"},
      {"cut-off track", makeBlock(105, 640, 64, track(2, {3, 0, 0, 60})), "run past the end"},
      {"instrument without wake node", makeBlock(105, 640, 64, track((1u << 28) | 1, {3, 0, 0, 60})), "instrument 1"},
  };
  for (const Case& k : cases) {
    std::string problem = synth::checkSong(k.block, patch);
    EXPECT_NE(problem.find(k.message), std::string::npos) << k.what << ": " << problem;
  }
  // The counterpart to the refusals: the same track under a valid header passes, so it was not the
  // track that caused the header cases to fail.
  EXPECT_EQ(synth::checkSong(makeBlock(105, 640, 64, offTrack), patch), "");
  EXPECT_EQ(synth::checkSong(makeBlock(105, 0, 64, {}), patch), "") << "an empty song renders nothing";
}

TEST(SongCheck, NamesAPlayedInstrumentTheMixerWalkDoesNotReach) {
  // Instrument 1 has a wake node, but the mixers end with instrument 0's: the
  // walk from it reaches the constant pool.
  const patch_asm::AssembledPatch p = patch_asm::assemblePatch(R"(
    global root @root = Multiply(wake0, wake1)
    global wake0 @wake0 = Wake(mixer0, 1)
    global wake1 @wake1 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127
    voice tone = VoiceGate(1)
  )");
  ASSERT_TRUE(p.errors.empty());
  const synth::PatchGraph patch = {p.words.data(), static_cast<uint32_t>(p.words.size()), p.constBase, p.stereoBase};
  EXPECT_EQ(synth::mixerWord(patch, 0), synth::kFirstMixerWord);
  EXPECT_EQ(synth::mixerWord(patch, 1), synth::kNoMixer);
  EXPECT_EQ(synth::mixerWord(patch, 15), synth::kNoMixer);
  // A mixer whose inputs would reach the constant pool is none either.
  std::vector<uint16_t> words(60, 0);
  words[synth::kFirstMixerWord] = synth::makeHeader(true, 1, 0);
  // The third field is where the constant pool starts. With 53 the mixer's record still ends
  // before the pool; with 52 its last word would lie inside it.
  EXPECT_EQ(synth::mixerWord({words.data(), 60, 53, 60}, 0), synth::kFirstMixerWord);
  EXPECT_EQ(synth::mixerWord({words.data(), 60, 52, 60}, 0), synth::kNoMixer);
  const synth::SongBlock block = makeBlock(105, 640, 64, track((1u << 28) | 1, {3, 0, 0, 60}));
  EXPECT_EQ(synth::checkSong(block, patch), "instrument 1: the patch has no mixer for it within its node records");
}

TEST(SongCheck, MoreThan65536TracksAreRefused) {
  patch_asm::AssembledPatch p;
  const synth::PatchGraph patch = wakeAndMixerPatch(p);
  // Four zero bytes are a complete track: instrument 0, note-offs, no events. Exactly 65536 of
  // them are accepted and one more is refused, which pins the limit from both sides.
  const std::vector<uint8_t> emptyTracks(65536 * 4, 0);  // empty note-off tracks of instrument 0
  EXPECT_EQ(synth::checkSong(makeBlock(105, 640, 64, emptyTracks), patch), "");
  std::vector<uint8_t> tooMany(65537 * 4, 0);
  EXPECT_NE(synth::checkSong(makeBlock(105, 640, 64, tooMany), patch).find("65,536"), std::string::npos);
}

}  // namespace
}  // namespace song_compiler
