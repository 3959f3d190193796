// The built-in song block as the program embeds it, decoded and counted track
// by track: header, track order, per instrument its note-ons, note-offs, key
// range and controller events, the first note of the wind, the last tick, the
// coded length and the note events that reach one voice manager in one tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "synth/builtin_song.h"
#include "synth/song.h"

namespace {

struct Row {
  int ons, offs, lowest, highest;
  std::vector<std::pair<int, int>> controllers;  // (controller, events), rising
};

// The statistics the song must meet, instrument by instrument.
const Row kRows[16] = {
    {4, 4, 24, 24, {}},
    {219, 219, 37, 60, {}},
    {216, 216, 45, 85, {{10, 985}, {11, 451}}},
    {423, 423, 49, 100, {{7, 513}, {8, 831}}},
    {65, 65, 49, 107, {{10, 584}, {11, 284}, {13, 1103}}},
    {342, 342, 0, 64, {}},
    {19, 19, 37, 49, {{10, 481}}},
    {577, 576, 59, 62, {}},
    {7, 5, 64, 100, {{10, 185}, {11, 670}, {12, 128}, {13, 141}}},
    {61, 61, 73, 92, {{10, 27336}, {11, 240}, {12, 264}}},
    {34, 34, 25, 25, {}},
    {101, 101, 37, 77, {}},
    {21, 21, 61, 76, {{10, 542}}},
    {33, 33, 73, 85, {{10, 24855}}},
    {3, 3, 65, 68, {}},
    {0, 0, 128, -1, {}},
};

struct Track {
  uint32_t header;
  const uint8_t* arrays;
  int n() const { return synth::trackEvents(header); }
  uint32_t tick(int k) const {
    return arrays[k] | uint32_t{arrays[n() + k]} << 8 | uint32_t{arrays[2 * n() + k]} << 16;
  }
  int data(int k) const { return arrays[3 * n() + k]; }
  int velocity(int k) const { return arrays[4 * n() + k]; }
};

class BuiltinSong : public ::testing::Test {
 protected:
  void SetUp() override {
    block.bytes.assign(synth::kBuiltinSongBytes, synth::kBuiltinSongBytes + synth::kBuiltinSongSize);
    synth::decodeSong(block);
    const uint8_t* p = block.stream();
    const uint8_t* end = block.stream() + block.header().encodedLength;
    while (p < end) {
      const uint32_t h = synth::readU32(p);
      tracks.push_back({h, p + 4});
      p += synth::trackBytes(h);
    }
    streamEnd = p;
  }
  synth::SongBlock block;
  std::vector<Track> tracks;
  const uint8_t* streamEnd = nullptr;
};

TEST_F(BuiltinSong, HeaderLengthAndEndWord) {
  const synth::SongHeader h = block.header();
  EXPECT_EQ(h.bpm, 105.0f);
  EXPECT_EQ(h.totalSamples, 11092000);
  EXPECT_EQ(h.samplesPerTick, 64);
  EXPECT_EQ(h.encodedLength, 257681);
  EXPECT_EQ(streamEnd, block.stream() + 257681) << "the last track ends exactly at the coded length";
  EXPECT_EQ(synth::readU32(streamEnd), synth::kEndWord);
  EXPECT_EQ(block.bytes.size(), 16u + 257681u + 4u);
}

TEST_F(BuiltinSong, TracksInOrderWithTheCountsOfEveryInstrument) {
  ASSERT_EQ(tracks.size(), 49u);
  size_t t = 0;
  uint32_t lastTick = 0;
  for (int a = 0; a < 16; ++a) {
    SCOPED_TRACE("instrument " + std::to_string(a));
    const Row& row = kRows[a];
    ASSERT_LT(t + 1, tracks.size());
    const Track& off = tracks[t++];
    const Track& on = tracks[t++];
    EXPECT_EQ(off.header, static_cast<uint32_t>(a) << 28 | static_cast<uint32_t>(row.offs));
    EXPECT_EQ(on.header, static_cast<uint32_t>(a) << 28 | 1u << 24 | static_cast<uint32_t>(row.ons));
    int lowest = 128, highest = -1;
    for (int k = 0; k < on.n(); ++k) lowest = std::min(lowest, on.data(k)), highest = std::max(highest, on.data(k));
    EXPECT_EQ(lowest, row.lowest);
    EXPECT_EQ(highest, row.highest);
    for (auto [ctl, events] : row.controllers) {
      ASSERT_LT(t, tracks.size());
      EXPECT_EQ(tracks[t++].header, static_cast<uint32_t>(a) << 28 | 3u << 24 | static_cast<uint32_t>(ctl) << 16 |
                                        static_cast<uint32_t>(events))
          << "controller " << ctl;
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
  EXPECT_EQ(lastTick, 173307u);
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

TEST_F(BuiltinSong, WindOpensWithNote24AtTick332) {
  const Track& on = tracks[1];
  ASSERT_EQ(on.header, 1u << 24 | 4u);
  EXPECT_EQ(on.tick(0), 332u);
  EXPECT_EQ(on.data(0), 24);
  EXPECT_EQ(on.velocity(0), 127);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(on.arrays) - block.stream(), 4 + 16 + 4)
      << "the first note-on track's header stands at stream byte 20";
}

// Instrument 7 has one manager per key (62, 60, 59); every other instrument one.
TEST_F(BuiltinSong, AtMostFourNoteEventsReachOneVoiceManagerInATick) {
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
  EXPECT_LE(most, 4);
  EXPECT_GE(most, 3) << "chords do reach a manager together";
}

}  // namespace
