// The built-in song block as the program embeds it, decoded and counted track
// by track: header, track order, per instrument its note-ons, note-offs, key
// range and controller events, the first note of the wind, the last tick, the
// coded length and the note events that reach one voice manager in one tick.
// The figures are the song's statistics table (song/builtin_statistics.h, made
// from data/song/builtin.expect); the decoding here is the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "song/builtin_statistics.h"
#include "synth/builtin_song.h"
#include "synth/song.h"

namespace {

namespace stats = song_statistics;

// A view into the decoded block, not a copy: `arrays` points just past the header word, so the
// block's bytes must stay in place while tracks are in use.
struct Track {
  uint32_t header;
  const uint8_t* arrays;
  int n() const { return synth::trackEvents(header); }
  uint32_t tick(int k) const {
    // The three tick bytes lie n apart. For the first track of four note-ons, tick 332 is byte 76
    // at index 0, 1 at index 4 and 0 at index 8.
    return arrays[k] | uint32_t{arrays[n() + k]} << 8 | uint32_t{arrays[2 * n() + k]} << 16;
  }
  int data(int k) const { return arrays[3 * n() + k]; }
  // Valid for note-on tracks only; the other kinds have four arrays, so this index would run into
  // the following track.
  int velocity(int k) const { return arrays[4 * n() + k]; }
};

class BuiltinSong : public ::testing::Test {
 protected:
  void SetUp() override {
    block.bytes.assign(synth::kBuiltinSongBytes, synth::kBuiltinSongBytes + synth::kBuiltinSongSize);
    // Decoding has to come before the walk, which takes each track's length from its header word.
    synth::decodeSong(block);
    const uint8_t* p = block.stream();
    const uint8_t* end = block.stream() + block.header().encodedLength;
    while (p < end) {
      const uint32_t h = synth::readU32(p);
      tracks.push_back({h, p + 4});
      p += synth::trackBytes(h);
    }
    // Where the walk really stopped, kept so a test can compare it with the coded length.
    streamEnd = p;
  }
  synth::SongBlock block;
  std::vector<Track> tracks;
  const uint8_t* streamEnd = nullptr;
};

TEST_F(BuiltinSong, HeaderLengthAndEndWord) {
  const synth::SongHeader h = block.header();
  EXPECT_EQ(h.bpm, static_cast<float>(stats::kBpm));
  EXPECT_EQ(h.totalSamples, stats::kFrames);
  EXPECT_EQ(h.samplesPerTick, stats::kSamplesPerTick);
  EXPECT_EQ(h.encodedLength, stats::kEncodedLength);
  EXPECT_EQ(streamEnd, block.stream() + stats::kEncodedLength) << "the last track ends exactly at the coded length";
  EXPECT_EQ(synth::readU32(streamEnd), synth::kEndWord);
  EXPECT_EQ(block.bytes.size(), 16u + stats::kEncodedLength + 4u);
}

TEST_F(BuiltinSong, TracksInOrderWithTheCountsOfEveryInstrument) {
  ASSERT_EQ(tracks.size(), static_cast<size_t>(stats::kTracks));
  size_t t = 0;
  uint32_t lastTick = 0;
  for (int a = 0; a < 16; ++a) {
    SCOPED_TRACE("instrument " + std::to_string(a));
    const stats::Instrument& row = stats::kInstruments[a];
    ASSERT_LT(t + 1, tracks.size());
    const Track& off = tracks[t++];
    const Track& on = tracks[t++];
    EXPECT_EQ(off.header, static_cast<uint32_t>(a) << 28 | static_cast<uint32_t>(row.noteOffs));
    EXPECT_EQ(on.header, static_cast<uint32_t>(a) << 28 | 1u << 24 | static_cast<uint32_t>(row.noteOns));
    int lowest = 128, highest = -1;
    for (int k = 0; k < on.n(); ++k) lowest = std::min(lowest, on.data(k)), highest = std::max(highest, on.data(k));
    EXPECT_EQ(lowest, row.lowestNote);
    EXPECT_EQ(highest, row.highestNote);
    // The instrument's controller tracks follow, in the table's order.
    for (const stats::ControllerEvents& c : stats::kControllerEvents) {
      if (c.instrument != a) continue;
      ASSERT_LT(t, tracks.size());
      EXPECT_EQ(tracks[t++].header, static_cast<uint32_t>(a) << 28 | 3u << 24 |
                                        static_cast<uint32_t>(c.controller) << 16 | static_cast<uint32_t>(c.events))
          << "controller " << c.controller;
    }
  }
  EXPECT_EQ(t, tracks.size());
  for (const Track& track : tracks) {
    for (int k = 0; k < track.n(); ++k) {
      if (k > 0) {
        EXPECT_LE(track.tick(k - 1), track.tick(k)) << "ticks rise within a track";
      }
      lastTick = std::max(lastTick, track.tick(k));
    }
  }
  EXPECT_EQ(lastTick, static_cast<uint32_t>(stats::kLastTick));
}

// The decoder the sequencer plays from reads every event as this test does.
TEST_F(BuiltinSong, TheSequencersTrackDecoderReadsTheSameEvents) {
  const uint8_t* p = block.stream();
  for (const Track& track : tracks) {
    const synth::TrackEvents read = synth::trackAt(p);
    ASSERT_EQ(read.header, track.header);
    ASSERT_EQ(read.count(), track.n());
    for (int k = 0; k < track.n(); ++k) {
      ASSERT_EQ(read.tick(k), track.tick(k));
      ASSERT_EQ(read.data(k), track.data(k));
      if (synth::trackKind(track.header) == synth::kNoteOnTrack) {
        ASSERT_EQ(read.velocity(k), track.velocity(k));
      }
    }
    p = read.next();
  }
  EXPECT_EQ(p, streamEnd);
  EXPECT_EQ(synth::trackAt(p).header, synth::kEndWord);
}

// The first note-ons the table names (the wind's, note 24 at tick 332, opens
// the song): the earliest event of the instrument's note-on track.
TEST_F(BuiltinSong, FirstNoteOnsAreTheTables) {
  ASSERT_GT(std::size(stats::kFirstNoteOns), 0u);
  for (const stats::FirstNoteOn& first : stats::kFirstNoteOns) {
    SCOPED_TRACE("instrument " + std::to_string(first.instrument));
    const Track* on = nullptr;
    for (const Track& track : tracks) {
      if (synth::trackInstrument(track.header) == first.instrument &&
          synth::trackKind(track.header) == synth::kNoteOnTrack)
        on = &track;
    }
    ASSERT_NE(on, nullptr);
    ASSERT_GT(on->n(), 0);
    EXPECT_EQ(on->tick(0), static_cast<uint32_t>(first.tick));
    EXPECT_EQ(on->data(0), first.note);
    EXPECT_EQ(on->velocity(0), first.velocity);
  }
  EXPECT_EQ(tracks[1].arrays - block.stream(), 4 + 4 * stats::kInstruments[0].noteOffs + 4)
      << "the first note-on track's header follows the wind's note-off track";
}

// Instrument 7 has one manager per key (62, 60, 59); every other instrument one.
TEST_F(BuiltinSong, NoMoreNoteEventsReachOneVoiceManagerInATickThanTheTableAllows) {
  std::map<std::tuple<int, int, uint32_t>, int> events;  // (instrument, manager, tick)
  int most = 0;
  for (const Track& track : tracks) {
    if (synth::trackKind(track.header) == synth::kControllerTrack) continue;
    const int a = synth::trackInstrument(track.header);
    for (int k = 0; k < track.n(); ++k) {
      const int manager = a == 7 ? track.data(k) : 0;
      most = std::max(most, ++events[{a, manager, track.tick(k)}]);
    }
  }
  EXPECT_LE(most, stats::kMostNotesInTick);
  EXPECT_GE(most, 3) << "chords do reach a manager together";
}

}  // namespace
