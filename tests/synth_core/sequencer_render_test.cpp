// Sequencer and render loop on fixture songs: decoding, event timing, gate
// controllers, memory release per frame, determinism and exact first frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "synth/dsp_math.h"
#include "tests/synth_core/round_toward_zero.h"
#include "tests/synth_core/song_fixture.h"

namespace synth {
namespace {

using SequencerTest = SongFixture;

// Rounds the frame count up to whole blocks, since renderSong fills complete blocks even when the
// song ends inside one. With 130 frames at 64 per tick, (130 + 63) / 64 gives 3 blocks, so the
// vector holds 192 frames or 384 floats; a vector sized by totalSamples would be overrun.
std::vector<float> render(const SongBlock& song) {
  const SongHeader h = song.header();
  const int64_t blocks = (h.totalSamples + h.samplesPerTick - 1) / h.samplesPerTick;
  std::vector<float> frames(static_cast<size_t>(blocks * h.samplesPerTick * 2));
  renderSong(song, frames.data());
  return frames;
}

TEST_F(SequencerTest, DecodingUndoesTheDeltaCodeAndKeepsTheEndWord) {
  loadSong(managerPatch("gate"), "song bpm=105 frames=640 tick=64\ninstrument 0 a\nnote 332 24 127 4\n");
  // Decoded in place by synthInit: instrument 0's note-off track, then its note-on track.
  const uint8_t* s = song_.stream();
  EXPECT_EQ(readU32(s), 1u) << "kind 0, n = 1";
  // The tick is stored as three bytes, low first: 332 + 4 = 336 is 80 + 1 * 256. With one event in
  // the track the three byte arrays are one byte each, so they lie side by side.
  EXPECT_EQ(s[4] | (s[5] << 8) | (s[6] << 16), 336) << "note-off tick";
  EXPECT_EQ(readU32(s + 8), (1u << 24) | 1u) << "note-on track header at byte 8";
  EXPECT_EQ(s[12] | (s[13] << 8) | (s[14] << 16), 332);
  EXPECT_EQ(s[15], 24);
  // The note-off track takes 4 header bytes, 3 tick bytes and the note, 8 in all; the note-on
  // track adds a velocity byte and takes 9.
  EXPECT_EQ(s[16], 127);
  // 16 instruments x 2 note tracks: the 30 empty ones are 4 bytes each.
  EXPECT_EQ(song_.header().encodedLength, 8 + 9 + 30 * 4);
  EXPECT_EQ(readU32(s + song_.header().encodedLength), kEndWord);
}

TEST_F(SequencerTest, AnEventAtTickTSoundsFromFrame64T) {
  for (int tick : {0, 3}) {
    loadSong(managerPatch("gate"),
             "song bpm=105 frames=640 tick=64\ninstrument 0 a\nnote " + std::to_string(tick) + " 64 64 2\n");
    std::vector<float> frames = render(song_);
    int first = -1, last = -1;
    for (int j = 0; j < 640; ++j) {
      if (frames[2 * j] != 0.0f) {
        if (first < 0) first = j;
        last = j;
      }
    }
    EXPECT_EQ(first, 64 * tick);
    // The end is counted in ticks from the start: for tick 3 and length 2 the first sounding frame
    // is 192 and the last is 320.
    EXPECT_EQ(last, 64 * (tick + 2)) << "it still sounds in the frame that releases (and ends) it";
    EXPECT_EQ(frames[2 * first], 0.5f);
    synthShutdown();
  }
}

TEST_F(SequencerTest, NotesGoToTheLastMatchingManagerAndAlwaysWake) {
  const std::string patch = R"(
    global root @root = Multiply(wake0, 1)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(first, second)
    global first = VoiceManager(tone, 0, 0, 0) keys=0..100
    global second = VoiceManager(tone, 0, 0, 0) keys=50..90
    voice tone = VoiceOutput(1, 1, gate)
    voice gate = VoiceGate(1)
  )";
  loadSong(patch, "song bpm=105 frames=640 tick=64\ninstrument 0 a\nnote 0 120 90 1\nnote 1 60 90 9\nnote 2 40 90 9\n");
  // Only the events of tick 0 are queued here and no frame is stepped, so the wake level and the
  // pools show what note 120 did on its own.
  runSequencerBlock(0);
  EXPECT_FALSE(isZero(node("wake0")->work[0])) << "a note outside every range still wakes the instrument";
  EXPECT_EQ(voicePool(node("first"))->heldDirty + voicePool(node("second"))->heldDirty, 0);
  // Three blocks reach ticks 1 and 2. Both notes last 9 ticks, so their voices are still held when
  // they are counted.
  runBlocks(3);
  EXPECT_EQ(voicePool(node("second"))->voiceCount, 1) << "60 is searched from the last mixer input";
  EXPECT_EQ(voicePool(node("first"))->voiceCount, 1) << "40 only fits the first";
  VoicePool* first = voicePool(node("first"));
  EXPECT_EQ(first->voices[first->activeList[0]].note, 40);
}

TEST_F(SequencerTest, NoteOffBeforeNoteOnInTheSameBlock) {
  loadSong(managerPatch("gate"), "song bpm=105 frames=640 tick=64\ninstrument 0 a\nnote 0 64 64 2\nnote 2 64 32 2\n");
  runBlocks(2);
  // Queues the events of tick 2 without stepping a frame. Both counts must be read before step(),
  // which takes the events out of the queues.
  runSequencerBlock(blockStart_);
  EXPECT_EQ(managerWork(manager())->offCount, 1);
  EXPECT_EQ(managerWork(manager())->onCount, 1);
  step();
  EXPECT_EQ(pool()->voiceCount, 1) << "the old voice ended, the new one sounds";
  // Velocity 32 / 128 = 0.25 identifies the new voice; the old one had 64 / 128 = 0.5, so a count
  // of one alone would not tell them apart.
  EXPECT_EQ(leftOf(pool()->voices[pool()->activeList[0]].param[kParamVelocity]), 0.25);
}

TEST_F(SequencerTest, NoteGateControllerSequence) {
  loadSong(managerPatch("gate"),
           "song bpm=105 frames=6400 tick=64\ninstrument 0 a\nctl 112 1 90\nctl 112 2 50\nctl 112 3 0\nctl 0 4 -128\n");
  // One row for each block from tick 0 on. Controller 112 is still untouched in the first block,
  // then takes 90, 50 and 0; the step from 90 to 50 must leave one held voice with the new
  // velocity, not two.
  struct Expect {
    int held;
    double velocity;
  } steps[] = {{0, 0}, {1, 90.0 / 128}, {1, 50.0 / 128}, {0, 0}};
  for (const Expect& e : steps) {
    runBlocks(1);
    EXPECT_EQ(pool()->voiceCount, e.held);
    if (e.held > 0) {
      EXPECT_EQ(slotOf(60), pool()->activeList[0]) << "controller 112 gates note 60";
      EXPECT_EQ(leftOf(pool()->voices[pool()->activeList[0]].param[kParamVelocity]), e.velocity);
    }
  }
  EXPECT_EQ(leftOf(controllerValues[112]), 0.0);
  runBlocks(1);
  EXPECT_EQ(leftOf(controllerValues[0]), -1.0) << "controller 0 is signed: byte 0 is -128";
}

TEST_F(SequencerTest, ReleasedVoicesAreFreedBeforeTheNextFrameAndTheHeapDoesNotGrow) {
  std::string score = "song bpm=105 frames=64000 tick=64\ninstrument 0 a\n";
  // Note i starts at tick 3i and ends at 3i + 1, two ticks before the next start, so voices never
  // overlap. The last one ends at tick 898, within the 910 blocks run below.
  for (int i = 0; i < 300; ++i)
    score += "note " + std::to_string(i * 3) + " " + std::to_string(40 + i % 30) + " 90 1\n";
  loadSong(managerPatch("gate"), score);
  const int64_t idle = liveBlockCount();
  int64_t peak = idle;
  for (int b = 0; b < 910; ++b) {
    // The block is stepped by hand because the free stack and the heap must be checked after every
    // frame; a check per block could miss nodes that were released late.
    runSequencerBlock(blockStart_);
    for (int s = 0; s < 64; ++s) {
      step();
      ASSERT_EQ(freeStackCount(), 0);
      peak = std::max(peak, liveBlockCount());
    }
    blockStart_ += 64;
  }
  EXPECT_EQ(liveBlockCount(), idle);
  EXPECT_EQ(peak - idle, 3) << "one voice of three nodes at a time";
}

TEST_F(SequencerTest, TwoRendersAreBitIdentical) {
  const std::string patch = R"(
    global root @root = Multiply(master, 1)
    global master = Mix(wake0)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8
    voice tone = VoiceOutput(spread, vel, gate)
    voice spread = RandomHold((0.5, 0.25))
    voice vel = VoiceVelocity(1)
    voice gate = VoiceGate(1)
  )";
  const std::string score = "song bpm=105 frames=6400 tick=64\ninstrument 0 a\nnote 0 60 100 20\nnote 5 62 80 30\n";
  loadSong(patch, score);
  SongBlock coded = song_;
  std::vector<float> first = render(song_);
  // Loading again restores the start state for the second render. The patch draws random values,
  // so the bits can only match if the noise generator starts from the same state too.
  loadSong(patch, score);
  std::vector<float> second = render(song_);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // Two silent buffers would also compare equal, so the first frame has to sound.
  EXPECT_NE(first[0], 0.0f);
}

// Round toward zero to float, emulated: the nearest float, stepped toward zero if it lies beyond.
float floatTowardZero(double d) {
  // The cast rounds to nearest and can land beyond d, which the magnitudes show for either sign.
  // For d = 1 - 2^-30 the cast gives 1.0f, and the step back returns 1 - 2^-24.
  float f = static_cast<float>(d);
  return std::fabs(static_cast<double>(f)) > std::fabs(d) ? std::nextafter(f, 0.0f) : f;
}

TEST_F(SequencerTest, FramesOfAConstantRootAreItsValueTruncatedToFloat) {
  loadSong(R"(
    global root @root = Multiply(0.7, (0.3, -0.1))
  )",
           "song bpm=105 frames=130 tick=64\n");
  std::vector<float> frames = render(song_);
  ASSERT_EQ(frames.size(), 192u * 2) << "whole blocks: the last one runs past totalSamples";
  // The factors are floats widened to double, because 0.7 and 0.3 taken directly as doubles would
  // give another product. The product is truncated as a double first and then once more on its way
  // to float.
  const double left = rtz::mul(static_cast<double>(0.3f), static_cast<double>(0.7f));
  const double right = rtz::mul(static_cast<double>(-0.1f), static_cast<double>(0.7f));
  for (int j = 0; j < 192; ++j) {
    ASSERT_EQ(frames[2 * j], floatTowardZero(left)) << j;
    ASSERT_EQ(frames[2 * j + 1], floatTowardZero(right)) << j;
  }
  EXPECT_NE(floatTowardZero(left), static_cast<float>(left)) << "the fixture must tell truncation from rounding";
  // The count covers whole blocks as well: 3 * 64 = 192, not the 130 frames of the song.
  EXPECT_EQ(renderedFrames(), 192);
}

}  // namespace
}  // namespace synth
