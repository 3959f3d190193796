// The score forms the song needs beyond plain notes: held notes (a note-on
// without note-off), controller curves with planned point counts, and the
// expectation table that refuses a song naming its first difference.
#include <gtest/gtest.h>

#include "synth/score/song_compiler.h"
#include "synth/score/song_expectations.h"
#include "synth/song.h"

namespace song_compiler {
namespace {

const char* kHead = "song bpm=105 frames=640000 tick=64\ninstrument 3 a\n";

// Values of one controller's events, in order.
std::vector<std::pair<uint32_t, int>> points(const std::string& body, int ctl, std::string* errors = nullptr) {
  CompiledSong s = compileSong(std::string(kHead) + body, nullptr);
  // Filled before the early return below, so a caller that gets an empty vector can still print
  // why the compile failed.
  if (errors != nullptr) *errors = formatErrors("t", s.errors);
  std::vector<std::pair<uint32_t, int>> out;
  if (!s.errors.empty()) return out;
  // Walk the decoded stream to the controller track, as the sequencer reads it.
  synth::SongBlock block{s.bytes};
  // The compiled bytes must be decoded before trackAt walks them.
  synth::decodeSong(block);
  for (synth::TrackEvents t = synth::trackAt(block.stream()); t.header != synth::kEndWord;
       t = synth::trackAt(t.next())) {
    // The instrument is not compared, which is enough here because the bodies write for a single
    // one. Every track that matches the controller is appended.
    if (synth::trackKind(t.header) != synth::kControllerTrack || synth::trackController(t.header) != ctl) continue;
    for (int k = 0; k < t.count(); ++k) out.push_back({t.tick(k), t.data(k)});
  }
  return out;
}

// The notes at 10 and 20 end at 15 and 25, while the hold at 12 adds no end. That gives 3 ons, 2
// offs and last tick 25, and the held key 64 still counts as the highest note.
TEST(ScoreFormat, HeldNotesCountOnlyAsNoteOns) {
  CompiledSong s = compileSong(std::string(kHead) + "note 10 60 90 5\nhold 12 64 80\nnote 20 62 90 5\n", nullptr);
  ASSERT_TRUE(s.errors.empty()) << formatErrors("t", s.errors);
  EXPECT_EQ(s.stats.instruments[3].noteOns, 3);
  EXPECT_EQ(s.stats.instruments[3].noteOffs, 2);
  EXPECT_EQ(s.stats.instruments[3].highestNote, 64);
  EXPECT_EQ(s.stats.instruments[3].firstOn, (FirstNote{10, 60, 90}));
  EXPECT_EQ(s.stats.lastTick, 25u);
  // 128 + 8 + 15 = 151 bytes.
  EXPECT_EQ(s.stats.encodedLength, 32 * 4 + 2 * 4 + 3 * 5) << "32 track headers, 2 note-offs, 3 note-ons";
}

// The ramp's last step is cut short, from 8 to 10, to land on the end. Swell rises to its second
// value at the middle and returns: a quarter of the way in, 10 + 40 * sin 45° is 38.3, stored as
// 38. The sine row's trailing 2 makes it peak twice, and decay runs from the second value down to
// the first.
TEST(ScoreFormat, CurvesExpandToTheirStatedCounts) {
  const struct {
    const char* body;
    std::vector<std::pair<uint32_t, int>> want;
  } cases[] = {
      // A step puts points every STEP ticks and always one at the end.
      {"ramp 7 0 0 10 100 4", {{0, 0}, {4, 40}, {8, 80}, {10, 100}}},
      {"curve 7 line 0 0 8 80 4", {{0, 0}, {4, 40}, {8, 80}}},
      // /N: exactly N points spread evenly, ends included.
      {"curve 7 line 0 0 9 90 /4", {{0, 0}, {3, 30}, {6, 60}, {9, 90}}},
      {"curve 7 swell 0 10 8 50 /5", {{0, 10}, {2, 38}, {4, 50}, {6, 38}, {8, 10}}},
      {"curve 7 sine 0 0 8 100 /5 2", {{0, 0}, {2, 100}, {4, 0}, {6, 100}, {8, 0}}},
      {"curve 7 tri 0 0 8 100 /5", {{0, 0}, {2, 50}, {4, 100}, {6, 50}, {8, 0}}},
      {"curve 7 ease 0 0 4 100 /3", {{0, 0}, {2, 50}, {4, 100}}},
      {"curve 7 decay 0 0 6 64 /2", {{0, 64}, {6, 0}}},
      {"curve 0 line 0 -128 2 127 /3", {{0, 0}, {1, 128}, {2, 255}}},  // controller 0 stores value + 128
      {"curve 7 line 5 20 5 20 /1", {{5, 20}}},
  };
  for (const auto& c : cases) {
    std::string errors;
    // The controller is read from the row's prefix, so a row for any controller other than 0 or 7
    // would need this line extended.
    const int ctl = std::string(c.body).find("curve 0") == 0 ? 0 : 7;
    EXPECT_EQ(points(c.body, ctl, &errors), c.want) << c.body << "\n" << errors;
  }
}

// Ticks 0..3 hold only four distinct points, so /5 is refused, and /1 cannot include both ends of
// a curve that has length. The last two rows show that order is checked across statement kinds:
// ctl against curve, and note against hold.
TEST(ScoreFormat, RefusesCurvesItCannotExpand) {
  const struct {
    const char* body;
    const char* message;
  } cases[] = {
      {"curve 7 wobble 0 0 10 10 /4", "unknown curve shape 'wobble'"},
      {"curve 7 line 0 0 3 10 /5", "5 points do not fit in ticks 0..3"},
      {"curve 7 line 0 0 3 10 /1", "1 points do not fit"},
      {"curve 7 line 0 0 3 10", "write 'curve CONTROLLER SHAPE"},
      {"curve 7 line 10 0 3 10 2", "end tick 3 is outside 10.."},
      {"ctl 7 50 1\ncurve 7 line 10 0 60 10 /3", "comes before the previous point of controller 7"},
      {"hold 5 60", "write 'hold TICK KEY VELOCITY'"},
      {"note 20 60 90 4\nhold 10 60 90", "comes before the previous note"},
  };
  for (const auto& c : cases) {
    CompiledSong s = compileSong(std::string(kHead) + c.body, nullptr);
    // Guards the errors[0] read below; a body that compiles ends the whole test here.
    ASSERT_FALSE(s.errors.empty()) << c.body;
    EXPECT_NE(s.errors[0].message.find(c.message), std::string::npos) << c.body << ": " << s.errors[0].message;
  }
}

// A small song and expectation rows, each row changed in one place.
TEST(ScoreFormat, ExpectationsNameTheFirstDifference) {
  // The two notes at tick 10 end at 15, which is the last tick, and the ramp yields 3 points at 0,
  // 4 and 8. Its controller track is the 33rd, after the 32 that every song here has.
  CompiledSong s =
      compileSong(std::string(kHead) + "note 10 60 90 5\nnote 10 64 90 5\nhold 12 67 80\nramp 7 0 0 8 10 4\n", nullptr);
  ASSERT_TRUE(s.errors.empty());
  // The encoded length is copied from the compiled stats, so this row agrees whatever the encoder
  // produces.
  std::string rows = "header 105 640000 64\ntracks 33\nlast-tick 15\nencoded-length " +
                     std::to_string(s.stats.encodedLength) + "\nmost-notes-in-tick 2\n";
  // Silent instruments need rows too, since a missing one is itself reported as a difference.
  for (int a = 0; a < 16; ++a) {
    if (a != 3) rows += "instrument " + std::to_string(a) + " ons 0 offs 0\n";
  }
  const std::string good = rows + "instrument 3 ons 3 offs 2 notes 60 67 first 10 60 90 ctl 7 3\n";
  // The unedited table must pass first, otherwise the failures below could come from something
  // other than the edit.
  EXPECT_EQ(checkExpectations(good, s.stats), "");
  const struct {
    std::string from, to, message;
  } cases[] = {
      {"ons 3", "ons 4", "instrument 3 note-ons is 3, expected 4"},
      {"offs 2", "offs 3", "instrument 3 note-offs is 2, expected 3"},
      {"notes 60 67", "notes 60 68", "instrument 3 highest note is 67, expected 68"},
      {"first 10 60 90", "first 10 64 90", "first note-on note is 60, expected 64"},
      {"ctl 7 3", "ctl 7 4", "instrument 3 controller 7 events is 3, expected 4"},
      {"ctl 7 3", "ctl 8 3", "has controller 7 where controller 8 is expected"},
      {" ctl 7 3", "", "has controller 7 that the row does not list"},
      {"last-tick 15", "last-tick 16", "last tick is 15, expected 16"},
      {"tracks 33", "tracks 49", "track count is 33, expected 49"},
      {"most-notes-in-tick 2", "most-notes-in-tick 1",
       "2 note events reach one voice manager of instrument 3 at tick 10"},
      {"instrument 0 ons 0 offs 0\n", "", "no row for instrument 0"},
      {"header 105", "header 100", "bpm is 105, expected 100"},
      {"tracks 33", "trucks 33", "unknown row 'trucks'"},
      {"tracks 33", "tracks 33\ntracks 33", "a second 'tracks' row (the first is line 2)"},
  };
  for (const auto& c : cases) {
    std::string table = good;
    const size_t at = table.find(c.from);
    // Replacing at npos would throw, so a pattern that no longer occurs in the table stops the
    // test here.
    ASSERT_NE(at, std::string::npos) << c.from;
    table.replace(at, c.from.size(), c.to);
    const std::string problem = checkExpectations(table, s.stats);
    EXPECT_NE(problem.find(c.message), std::string::npos) << c.from << " -> " << c.to << ": " << problem;
    EXPECT_EQ(problem.rfind("expectations:", 0), 0u) << "the table's line is named: " << problem;
  }
  // With several differences the earliest line's is named, whatever the row.
  std::string twice = good;
  twice.replace(twice.find("ons 3"), 5, "ons 4");
  twice.replace(twice.find("tracks 33"), 9, "tracks 34");
  EXPECT_EQ(checkExpectations(twice, s.stats, "song.expect"), "song.expect:2: track count is 33, expected 34");
}

}  // namespace
}  // namespace song_compiler
