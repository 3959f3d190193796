// Voice manager on fixture songs: slot choice and stealing, queue order,
// note-off matching, legato glide, held-key activity and voice end.
#include <gtest/gtest.h>

#include "synth/dsp_math.h"
#include "tests/synth_core/song_fixture.h"

namespace synth {
namespace {

using VoiceManagerTest = SongFixture;

constexpr const char* kHeader = "song bpm=105 frames=64000 tick=64\ninstrument 0 test\n";

std::string note(int tick, int key, int velocity, int length) {
  return "note " + std::to_string(tick) + " " + std::to_string(key) + " " + std::to_string(velocity) + " " +
         std::to_string(length) + "\n";
}

TEST_F(VoiceManagerTest, FreeSlotsFromTheTopThenTheOldestHeldVoiceIsStolen) {
  std::string score = kHeader;
  for (int i = 0; i < 9; ++i) score += note(i, 40 + i, 100, 500);
  loadSong(managerPatch("1"), score);
  runBlocks(8);
  EXPECT_EQ(pool()->voiceCount, 8);
  EXPECT_EQ(slotOf(40), 7);
  EXPECT_EQ(slotOf(47), 0);
  runBlocks(1);
  EXPECT_EQ(slotOf(40), -1) << "the first allocated voice is stolen";
  EXPECT_EQ(slotOf(48), 7);
  EXPECT_EQ(pool()->voiceCount, 8);
}

TEST_F(VoiceManagerTest, AReleasedVoiceIsStolenBeforeAnOlderHeldOne) {
  std::string score = kHeader;
  for (int i = 0; i < 8; ++i) score += note(i, 40 + i, 100, i == 5 ? 2 : 500);  // note 45 released at tick 7
  score += note(10, 60, 100, 500);
  loadSong(managerPatch("1"), score);
  runBlocks(9);
  EXPECT_EQ(pool()->voices[slotOf(-1)].note, -1) << "45 still sounds, released";
  runBlocks(2);
  EXPECT_EQ(slotOf(-1), -1);
  EXPECT_EQ(slotOf(40), 7) << "older but held: kept";
  EXPECT_EQ(slotOf(60), 2) << "took the released voice's slot";
}

TEST_F(VoiceManagerTest, NotesQueuedInOneTickAreServedLastQueuedFirst) {
  loadSong(managerPatch("1"), std::string(kHeader) + note(3, 50, 100, 10) + note(3, 52, 100, 10));
  runBlocks(4);
  EXPECT_EQ(slotOf(52), 7);
  EXPECT_EQ(slotOf(50), 6);
}

TEST_F(VoiceManagerTest, NoteOffReleasesTheMatchingVoiceNearestTheEndOfTheList) {
  loadSong(managerPatch("1"), std::string(kHeader) + note(0, 50, 100, 10) + note(1, 50, 90, 100) + note(2, 70, 100, 1));
  runBlocks(11);
  // The second voice of note 50 (slot 6) is last in the active list and so is released first.
  EXPECT_EQ(pool()->voices[6].note, -1);
  EXPECT_EQ(leftOf(pool()->voices[6].param[kParamGate]), 0.0);
  EXPECT_EQ(pool()->voices[7].note, 50);
  runBlocks(100);
  EXPECT_EQ(pool()->voices[7].note, -1);
  EXPECT_EQ(pool()->voices[5].note, -1);
}

TEST_F(VoiceManagerTest, ActiveFollowsHeldKeysNotSoundingVoices) {
  loadSong(managerPatch("1"), std::string(kHeader) + note(0, 50, 100, 3));
  runBlocks(1);
  EXPECT_EQ(leftOf(manager()->active), 1.0);
  runBlocks(3);
  EXPECT_EQ(pool()->voiceCount, 1) << "still sounding after its note-off";
  EXPECT_TRUE(isZero(manager()->active));
}

TEST_F(VoiceManagerTest, AVoiceWhoseRootNeverWritesActiveEndsInItsFirstSample) {
  const std::string patch = R"(
    global root @root = Multiply(master, 1)
    global master = Mix(wake0)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, 0, 0) keys=0..127 voices=8
    voice tone = Multiply(vel, 1)
    voice vel = VoiceVelocity(1)
  )";
  loadSong(patch, std::string(kHeader) + note(0, 50, 64, 20) + note(0, 51, 64, 20));
  const int64_t before = liveBlockCount();
  runSequencerBlock(0);
  SynthNode* root = nodeTable[kRootWord];
  root->process(root);
  EXPECT_EQ(leftOf(root->output), 1.0) << "both voices sounded once: 0.5 + 0.5";
  EXPECT_EQ(pool()->voiceCount, 0);
  EXPECT_EQ(freeStackCount(), 4) << "released during the sample, freed after it";
  ++sampleTick;
  drainFreeStack();
  EXPECT_EQ(liveBlockCount(), before);
}

TEST_F(VoiceManagerTest, LegatoGlidesToTheNewNoteAndBackToTheLatestHeld) {
  // Glide 0.140625 = 1/12 beat = 2100 samples at 105 BPM.
  std::string score = std::string(kHeader) + note(0, 60, 100, 200) + note(10, 64, 100, 60) + note(100, 67, 80, 1);
  loadSong(managerPatch("gate", "0.140625"), score);
  runBlocks(1);
  Voice* v = pool()->legatoVoice;
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(leftOf(managerWork(manager())->glideTime), 2100.0, 0.01);
  runBlocks(10);
  EXPECT_EQ(pool()->legatoVoice, v);
  EXPECT_EQ(v->note, 64);
  EXPECT_EQ(leftOf(v->glideFrom), 60.0);
  EXPECT_EQ(leftOf(v->glideTo), 64.0);
  EXPECT_EQ(leftOf(v->param[kParamVelocity]), 100.0 / 128) << "a retarget keeps velocity";
  runBlocks(40);  // 2624 samples after the retarget at tick 10: arrived
  EXPECT_EQ(leftOf(v->glideNote), 64.0);
  EXPECT_EQ(leftOf(v->baseFreq), leftOf(noteIncrement(splat(64.0))));
  runBlocks(30);  // 64 released at tick 70: back to 60, still held
  EXPECT_EQ(v->note, 60);
  EXPECT_EQ(leftOf(v->glideTo), 60.0);
  EXPECT_EQ(leftOf(v->param[kParamGate]), 1.0);
  runBlocks(20);  // tick 100: 67 retargets; its release at 101 goes back to 60
  EXPECT_EQ(v->note, 67);
  runBlocks(2);
  EXPECT_EQ(v->note, 60);
  runBlocks(200);  // 60 released at tick 200 with nothing held: voice released and ended
  EXPECT_EQ(pool()->legatoVoice, nullptr);
  EXPECT_EQ(pool()->voiceCount, 0);
}

TEST_F(VoiceManagerTest, GlideInputOneGlidesForOneSample) {
  loadSong(managerPatch("gate", "1"), std::string(kHeader) + note(0, 60, 100, 50) + note(1, 72, 100, 10));
  runBlocks(1);
  runSequencerBlock(blockStart_);
  step();
  Voice* v = pool()->legatoVoice;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(leftOf(v->glideNote), 60.0) << "first sample of the glide: t = 0";
  step();
  EXPECT_EQ(leftOf(v->glideNote), 72.0);
}

TEST_F(VoiceManagerTest, TwoNoteOnsInTheTickThatCreatesTheLegatoVoice) {
  // 64 is queued last, served first and creates the voice; 60 then retargets
  // it, gliding from 64 (not from the slot's stale glide note).
  loadSong(managerPatch("gate", "0.140625"), std::string(kHeader) + note(0, 60, 100, 50) + note(0, 64, 100, 50));
  runBlocks(1);
  Voice* v = pool()->legatoVoice;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(pool()->voiceCount, 1);
  EXPECT_EQ(v->note, 60);
  EXPECT_EQ(leftOf(v->glideFrom), 64.0);
}

// A glide input that drops to 0 while the legato voice is held: the next
// retarget has glideClock 0 and glideTime 0, and 0/0 must count as t = 1
// (the new note at once), not spread a NaN into the voice's pitch.
TEST_F(VoiceManagerTest, RetargetAfterTheGlideInputFellToZeroJumps) {
  const std::string patch = R"(
    global root @root = Multiply(master, 1)
    global master = Mix(wake0)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, glide, 0) keys=0..127 voices=8
    global glide = Controller(1) instrument=0 controller=5
    voice tone = VoiceOutput(vel, 1, 1)
    voice vel = VoiceVelocity(1)
  )";
  loadSong(patch, std::string(kHeader) + "ctl 5 0 18\nctl 5 5 0\n" + note(0, 60, 100, 50) + note(10, 64, 100, 10));
  runBlocks(10);
  Voice* v = pool()->legatoVoice;
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(isZero(managerWork(manager())->glideTime));
  runSequencerBlock(blockStart_);
  step();
  EXPECT_EQ(v->note, 64);
  EXPECT_EQ(leftOf(v->glideNote), 64.0);
  EXPECT_EQ(rightOf(v->glideNote), 64.0);
  EXPECT_EQ(leftOf(v->baseFreq), leftOf(noteIncrement(splat(64.0))));
}

TEST_F(VoiceManagerTest, GlideZeroIsPolyphonic) {
  loadSong(managerPatch("gate", "0"), std::string(kHeader) + note(0, 60, 100, 50) + note(1, 64, 100, 50));
  runBlocks(2);
  EXPECT_EQ(pool()->legatoVoice, nullptr);
  EXPECT_EQ(pool()->voiceCount, 2);
}

}  // namespace
}  // namespace synth
