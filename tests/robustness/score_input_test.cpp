// Hostile scores given to the score compiler: limits are checked from the
// counts before anything is expanded (memory stays small whatever a span
// asks for), a track or a song over its event limit is reported once, echoed tokens
// are escaped and cut, the error list stops after 20 with a count, and the
// tempo must lie in 20..999 BPM.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

#include "synth/builtin_patch.h"
#include "synth/score/song_compiler.h"
#include "synth/song.h"

namespace song_compiler {
namespace {

const std::string kHead = "song bpm=105 frames=640 tick=64\ninstrument 0 a\n";

// The address sanitizer's redzones and quarantine about double what the heap holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The peak resident size of this process, which Linux gives in kilobytes. It never falls, so a
// difference between two calls shows only growth beyond the earlier peak.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Compiles the body under kHead and returns the formatted error text, which lets a test compare
// line numbers, wording and the closing count in one string.
std::string errorsOf(const std::string& body) {
  const CompiledSong s = compileSong(kHead + body, nullptr);
  return formatErrors("s.song", s.errors, s.unlistedErrors);
}

TEST(ScoreInput, HugeSpansAreRefusedFromTheirCountWithoutExpanding) {
  std::string manySpans;
  // Each ramp has a controller of its own and so fills a separate track, which is why 30 errors
  // are expected and not one.
  for (int ctl = 1; ctl <= 30; ++ctl) manySpans += "ramp " + std::to_string(ctl) + " 0 0 16777215 100 1\n";
  const struct {
    const char* name;
    std::string body;
    std::string errors;
  } cases[] = {
      {"one ramp of 2^24 points", "ramp 10 0 0 16777215 100 1",
       "s.song:3: instrument 0 controller 10: a track of 16777216 events; at most 65535\n"},
      {"a curve of 2^24 points", "curve 11 sine 0 0 16777215 100 1 3",
       "s.song:3: instrument 0 controller 11: a track of 16777216 events; at most 65535\n"},
      {"a span that overfills a track begun by earlier points", "ctl 12 0 1\nramp 12 1 0 65535 9 1",
       "s.song:4: instrument 0 controller 12: a track of 65536 events; at most 65535\n"},
  };
  // Taken after the score text is built, so the difference covers the compiling alone.
  const long before = peakKilobytes();
  for (const auto& c : cases) EXPECT_EQ(errorsOf(c.body), c.errors) << c.name;
  // 30 such spans (a 1 KB score) once took gigabytes.
  const CompiledSong many = compileSong(kHead + manySpans, nullptr);
  // The list holds at most 20 errors, so the two counts are added to reach 30.
  EXPECT_EQ(many.errors.size() + many.unlistedErrors, 30u);
  EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "kilobytes of peak memory added";
}

TEST(ScoreInput, ATrackOverTheEventLimitIsReportedOnce) {
  std::string notes;
  for (int i = 0; i < 65536; ++i) notes += "note " + std::to_string(i) + " 60 100 1\n";
  EXPECT_EQ(errorsOf(notes), "s.song:65538: instrument 0 notes: a track of 65536 events; at most 65535\n");
  std::string holds;
  for (int i = 0; i < 65540; ++i) holds += "hold " + std::to_string(i) + " 60 100\n";
  EXPECT_EQ(errorsOf(holds), "s.song:65538: instrument 0 notes: a track of 65536 events; at most 65535\n");
}

// A whole song holds at most kMaxSongEvents (16 full tracks): exactly that
// many compile; one more, or the 50 KB score of 16 instruments x 128
// controllers x 65535-point ramps (which once took 3.2 GB and rendered at
// 0.3x real time), is refused at its line, before its spans are expanded.
TEST(ScoreInput, ASongOverTheEventLimitIsRefusedAtItsLine) {
  const std::string head = "song bpm=105 frames=11092000 tick=64\n";
  std::string full = head, huge = head;
  for (int a = 0; a < 16; ++a) {
    full += "instrument " + std::to_string(a) + " i\nramp 5 0 0 1000000 127 /65535\n";
    huge += "instrument " + std::to_string(a) + " i\n";
    for (int ctl = 0; ctl < 128; ++ctl) huge += "ramp " + std::to_string(ctl) + " 0 0 16000000 1 /65535\n";
  }
  const long before = peakKilobytes();
  const CompiledSong atLimit = compileSong(full, nullptr);
  EXPECT_TRUE(atLimit.errors.empty()) << formatErrors("s.song", atLimit.errors);
  EXPECT_EQ(atLimit.stats.tracks, 16 * 3);  // note-offs, note-ons and controller 5 of each instrument
  const CompiledSong oneMore = compileSong(full + "ctl 6 0 1\n", nullptr);
  EXPECT_EQ(formatErrors("s.song", oneMore.errors),
            "s.song:34: a song of 1048561 events; at most 1048560 in all (16 tracks of 65535)\n");
  const CompiledSong tooMany = compileSong(huge, nullptr);
  EXPECT_EQ(formatErrors("s.song", tooMany.errors, tooMany.unlistedErrors),
            "s.song:19: a song of 1114095 events; at most 1048560 in all (16 tracks of 65535)\n");
  EXPECT_LT(peakKilobytes() - before, kSanitized ? 1024 * 1024 : 200 * 1024) << "kilobytes of peak memory added";
}

// 10 << 20 is 10485760 bytes. An echoed token keeps its first 40 bytes: 40 sevens in one case, the
// x and 39 sevens in the other, whose length is one byte more. The NUL case passes its length, 17,
// because a plain literal would end at the NUL.
TEST(ScoreInput, EchoedTokensAreEscapedAndCut) {
  const std::string longToken(10 << 20, '7');
  const struct {
    const char* name;
    std::string body;
    std::string errors;
  } cases[] = {
      {"a NUL byte", std::string("note 0 36\0 100 24", 17), "s.song:3: note must be an integer, not '36\\x00'\n"},
      {"control and non-ASCII bytes", "bend\x01\xC3\xA9 0",
       "s.song:3: unknown statement 'bend\\x01\\xC3\\xA9' (song, "
       "instrument, note, hold, ctl, ramp, curve)\n"},
      {"a 10 MB token", "note 0 " + longToken + " 100 24",
       "s.song:3: note " + std::string(40, '7') + "... (10485760 bytes) is outside 0..127\n"},
      {"a 10 MB word", "note 0 x" + longToken + " 100 24",
       "s.song:3: note must be an integer, not 'x" + std::string(39, '7') + "...' (10485761 bytes)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorsOf(c.body), c.errors) << c.name;
}

TEST(ScoreInput, TheErrorListStopsAfterTwentyWithACount) {
  std::string body;
  for (int i = 0; i < 200000; ++i) body += "bend 0\n";
  const CompiledSong s = compileSong(kHead + body, nullptr);
  ASSERT_EQ(s.errors.size(), 20u);
  EXPECT_EQ(s.errors.back().line, 22);
  EXPECT_EQ(s.unlistedErrors, 199980);
  const std::string text = formatErrors("s.song", s.errors, s.unlistedErrors);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
  EXPECT_NE(text.find("\ns.song: 199980 more errors not listed\n"), std::string::npos) << text;
}

// Both ends of the range are accepted. 1e-40 is subnormal in single precision and 1e-300 becomes
// zero there, while nan compares false with both limits, so a check that only looks for values
// below 20 or above 999 would let it through.
TEST(ScoreInput, TheTempoLiesFrom20To999Bpm) {
  const struct {
    const char* bpm;
    bool accepted;
  } cases[] = {
      {"20", true},     {"999", true},     {"105.5", true}, {"19.999", false}, {"999.01", false}, {"0.0001", false},
      {"1e-40", false}, {"1e-300", false}, {"0", false},    {"-105", false},   {"inf", false},    {"nan", false},
  };
  for (const auto& c : cases) {
    const CompiledSong s = compileSong(std::string("song bpm=") + c.bpm + " frames=640 tick=64\n", nullptr);
    if (c.accepted) {
      EXPECT_TRUE(s.errors.empty()) << c.bpm << ": " << formatErrors("s.song", s.errors);
      continue;
    }
    ASSERT_EQ(s.errors.size(), 1u) << c.bpm;
    EXPECT_EQ(s.errors[0].line, 1);
    EXPECT_EQ(s.errors[0].message,
              std::string("bpm=") + c.bpm + ": the tempo must be a number from 20 to 999 (beats per minute)");
  }
}

// A song block not made by the compiler meets the same range at start-up.
TEST(ScoreInput, TheStartUpCheckRefusesATempoOutsideTheRange) {
  const CompiledSong compiled = compileSong("song bpm=105 frames=640 tick=64\n", nullptr);
  ASSERT_TRUE(compiled.errors.empty());
  for (float bpm : {105.0f, 1e-40f, 0.0001f, 19.5f, 1000.0f}) {
    synth::SongBlock song{compiled.bytes};
    // The tempo is the float in the first four bytes of the block. Writing 105 back must pass,
    // which shows that the other refusals come from the value and not from the overwriting.
    std::memcpy(song.bytes.data(), &bpm, 4);
    const std::string problem = synth::checkSong(song, synth::kBuiltinPatch);
    if (bpm == 105.0f)
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find("BPM is outside 20..999"), std::string::npos) << bpm << ": " << problem;
  }
}

}  // namespace
}  // namespace song_compiler
