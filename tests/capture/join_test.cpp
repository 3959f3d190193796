// demo --join without GL: parts are written here through the capture's own
// file writer and metadata (64x64, one flat colour per frame, so a frame's
// number can be read back from its colour), then joined by the program. The
// joined file holds every frame once in order (FFV1 exactly, H.264 each
// nearest its own colour), the song's audio for the span; sets of parts that
// are not one whole capture, and a signal while joining, leave nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <vector>

#include "app/capture_part.h"
#include "app/capture_span.h"
#include "platform/video_file.h"
#include "synth/song.h"
#include "tests/capture/decoded_media.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace {

using testcmd::Result;
using testcmd::run;

constexpr int kSide = 64, kFps = 30, kParts = 3;
const std::string kDemo = DEMO_BINARY_DIR "/demo";

// Beats 0 to 1 at the song's tempo: 25,200 audio frames, 18 pictures.
app::CaptureSpan span() { return app::makeCaptureSpan(0, 1, kFps, synth::builtinSong().header().bpm); }

// Frame n's colour: far apart for neighbouring frames.
uint8_t channel(int64_t n, int c) { return static_cast<uint8_t>((n * (37 + 60 * c) + 40 * c) % 256); }

struct PartFile {
  std::string path;
  app::PartInfo info;
  int width = kSide;
};

// The metadata --capture --part I/N writes for this span.
app::PartInfo partInfo(int index, bool lossless) {
  const app::CaptureSpan s = span();
  app::PartInfo p;
  p.version = "test";
  p.fromBeat = 0;
  p.toBeat = 1;
  p.fps = kFps;
  p.width = p.height = kSide;
  p.lossless = lossless;
  p.crf = 18;
  p.song = app::songFingerprint(synth::builtinSong().bytes);
  p.spanPictures = s.pictureCount;
  const app::PartRange range = app::partRange(s.pictureCount, index, kParts);
  p.first = range.first;
  p.count = range.count;
  p.index = index;
  p.parts = kParts;
  return p;
}

// Writes the part's frames (the span's frames first..first+count-1) as the capture does.
void writePart(const PartFile& part, bool tags = true) {
  platform::VideoFileSettings settings;
  settings.path = part.path;
  settings.width = part.width;
  settings.height = kSide;
  settings.fps = kFps;
  settings.lossless = part.info.lossless;
  settings.audio = false;
  if (tags) settings.tags = app::partTags(part.info);
  std::string error;
  platform::VideoFile* file = platform::openVideoFile(settings, &error);
  ASSERT_NE(file, nullptr) << error;
  std::vector<uint8_t> rgba(size_t{4} * part.width * kSide);
  for (int64_t n = part.info.first; n < part.info.first + part.info.count; ++n) {
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : channel(n, i % 4);
    ASSERT_TRUE(platform::writeVideoFrame(file, rgba.data(), &error)) << error;
  }
  ASSERT_TRUE(platform::finishVideoFile(file, &error)) << error;
}

class Join : public testing::Test {
 protected:
  // The parts, written once: both codecs, and the odd ones the refusals need.
  static void SetUpTestSuite() {
    folder = testfiles::scratchFolder("join_test", "parts");
    run("mkdir -p " + folder + "out " + folder + "joined");
    for (bool lossless : {true, false})
      for (int i = 1; i <= kParts; ++i) writePart({part(i, lossless), partInfo(i, lossless)});
    PartFile span{folder + "span.mkv", partInfo(2, true)};
    span.info.toBeat = 2;  // another span: its frames as if of beats 0 to 2
    span.info.spanPictures = app::makeCaptureSpan(0, 2, kFps, synth::builtinSong().header().bpm).pictureCount;
    const app::PartRange range = app::partRange(span.info.spanPictures, 2, kParts);
    span.info.first = range.first;
    span.info.count = range.count;
    writePart(span);
    PartFile foreign{folder + "foreign.mkv", partInfo(2, true)};
    foreign.info.first += 1;  // says frames that part 2 of this span does not hold
    writePart(foreign);
    PartFile wide{folder + "wide.mkv", partInfo(2, true)};
    wide.width = 80;  // the stream is wider than its metadata says
    writePart(wide);
    writePart({folder + "untagged.mkv", partInfo(2, true)}, false);
    run("head -c $(($(stat -c %s " + part(2, true) + ") * 2 / 3)) " + part(2, true) + " > " + folder + "cut.mkv");
  }
  static void TearDownTestSuite() { run("rm -rf '" + folder + "'"); }

  static std::string part(int i, bool lossless) {
    return folder + "part-" + std::to_string(i) + (lossless ? ".mkv" : ".mp4");
  }
  static std::string all(bool lossless) {
    return part(1, lossless) + " " + part(2, lossless) + " " + part(3, lossless);
  }

  static std::string folder;
};
std::string Join::folder;

TEST_F(Join, EveryFrameOnceInOrderWithTheSongsAudio) {
  const app::CaptureSpan s = span();
  ASSERT_EQ(s.pictureCount, 18);
  for (bool lossless : {true, false}) {
    const std::string out = folder + "joined/joined" + (lossless ? ".mkv" : ".mp4");
    // The parts in any order on the command line.
    const Result r =
        run(kDemo + " --join " + out + " " + part(3, lossless) + " " + part(1, lossless) + " " + part(2, lossless));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("join: 18/18 frames (100%)"), std::string::npos) << r.output;
    const std::string pictures = testmedia::decodePictures(out);
    const size_t bytes = size_t{3} * kSide * kSide;
    ASSERT_EQ(pictures.size(), s.pictureCount * bytes) << (lossless ? "FFV1" : "H.264");
    for (int64_t n = 0; n < s.pictureCount; ++n) {
      // The frame's colour is nearest its own number's (exactly it in FFV1).
      const auto pixel = [&](int c) { return static_cast<uint8_t>(pictures[n * bytes + size_t{kSide} * 3 * 32 + c]); };
      int64_t nearest = -1;
      double best = 1e9;
      for (int64_t m = 0; m < s.pictureCount; ++m) {
        double d = 0;
        for (int c = 0; c < 3; ++c) d += std::fabs(pixel(c) - static_cast<double>(channel(m, c)));
        if (d < best) best = d, nearest = m;
      }
      EXPECT_EQ(nearest, n) << (lossless ? "FFV1" : "H.264") << " frame " << n;
      EXPECT_TRUE(!lossless || best == 0.0) << "frame " << n << " is off by " << best;
    }
    const std::vector<float> audio = testmedia::decodeAudio(out);
    // PCM holds exactly the span's audio frames; AAC's decoder gives whole blocks of 1024.
    EXPECT_NEAR(static_cast<double>(audio.size() / 2), static_cast<double>(s.audioFrames), lossless ? 0 : 1024);
    const Result probe = run("ffprobe -v error " + out);
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_EQ(probe.output, "") << "ffprobe reads it without an error";
  }
}

TEST_F(Join, RefusesPartsThatAreNotOneWholeCaptureAndWritesNothing) {
  const std::string out = folder + "out/refused.mkv ";
  const std::string p1 = part(1, true) + " ", p2 = part(2, true) + " ", p3 = part(3, true) + " ";
  const struct {
    const char* what;
    std::string arguments;  // after --join
    std::string message;
  } cases[] = {
      {"a missing part", out + p1 + p3, "part 2 of 3 is missing"},
      {"parts missing", out + p1, "parts 2, 3 of 3 are missing"},
      {"a repeated part", out + p1 + p2 + p2 + p3, "part 2/3 is given twice"},
      {"a part of another span", out + p1 + folder + "span.mkv " + p3,
       "is a part of another capture: its span is beats 0 to 2"},
      {"a part of another codec", out + p1 + part(2, false) + " " + p3,
       "is a part of another capture: its codec is H.264 with crf 18"},
      {"a part with other frames", out + p1 + folder + "foreign.mkv " + p3, "its metadata says frames 7 to 12, but"},
      {"a stream of another size", out + p1 + folder + "wide.mkv " + p3, "does not match its metadata"},
      {"a truncated part", out + p1 + folder + "cut.mkv " + p3, "its metadata says 6 (a truncated or damaged part?)"},
      {"a file that is no part", out + p1 + folder + "untagged.mkv " + p3, "has no capture part metadata"},
      {"no file at all", out + p1 + folder + "nothing.mkv " + p3, "nothing.mkv: not a video file"},
      {"another song", out + p1 + p2 + p3 + "--song " DEMO_SOURCE_DIR "/tests/capture/click.song",
       "the parts were drawn for another song"},
      {"the output among the parts", p1 + p2 + p3 + p1, "is one of the parts"},
      {"no part", out, "needs the output file and at least one part"},
      {"the wrong extension", folder + "out/refused.mp4 " + p1 + p2 + p3, "does not end in .mkv"},
  };
  for (const auto& c : cases) {
    const Result r = run(kDemo + " --join " + c.arguments);
    EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find("demo: --join: "), std::string::npos) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
    EXPECT_EQ(testfiles::listFolder(folder + "out"), "") << c.what << ": nothing is written";
  }
}

TEST_F(Join, ASignalWhileJoiningLeavesNoFile) {
  const std::string out = folder + "out/stopped.mkv";
  for (const char* moment : {"start", "work"}) {
    const Result r = run("DEMO_TEST_SIGNAL=" + std::to_string(SIGTERM) + "@" + moment + " " + kDemo + " --join " + out +
                         " " + all(true));
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << moment << ": " << r.output;
    EXPECT_NE(r.output.find("; " + out + " was not written"), std::string::npos) << r.output;
    EXPECT_EQ(testfiles::listFolder(folder + "out"), "") << moment;
  }
}

}  // namespace
