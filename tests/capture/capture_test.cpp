// demo --capture end to end on short spans at 320x180 and 30 fps, decoded
// again with the ffmpeg and ffprobe programs: the picture count, pictures
// equal to --still (bit for bit in the lossless file, within the codec's
// loss in the MP4), the audio equal to --wav's samples, the streams' ends,
// the click and the flash in the same picture, the progress lines of a log,
// and no file left under the final name after a write failure or Ctrl-C.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "tests/capture/decoded_media.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace {

constexpr int kWidth = 320, kHeight = 180, kFps = 30;
constexpr size_t kPictureBytes = size_t{kWidth} * kHeight * 3;
// Beats 0 to 8 are 201,600 audio frames: pictures n with n * 1470 < 201,600.
constexpr int kPictures = 138;
constexpr int64_t kAudioFrames = int64_t{kPictures} * 44100 / kFps;
// The click song's note starts on song frame 188,160, picture 128.
constexpr int64_t kClickFrame = 188160;
constexpr int kClickPicture = 128;

const std::string kDemo = DEMO_BINARY_DIR "/demo";
const std::string kSong = DEMO_SOURCE_DIR "/tests/capture/click.song";

using testcmd::Result;
using testcmd::run;
using testmedia::decodeAudio;
using testmedia::decodePictures;
using testmedia::psnr;

std::string dir() { return testing::TempDir() + "capture_test_" + std::to_string(getpid()) + "/"; }

// Seconds at which each stream of the file ends (last packet's time + duration).
std::vector<double> streamEnds(const std::string& path) {
  const Result r =
      run("ffprobe -v error -show_entries packet=stream_index,pts_time,duration_time -of csv=p=0 '" + path + "'");
  std::vector<double> ends;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    int stream = 0;
    double pts = 0, duration = 0;
    if (std::sscanf(line.c_str(), "%d,%lf,%lf", &stream, &pts, &duration) != 3) continue;
    if (static_cast<int>(ends.size()) <= stream) ends.resize(stream + 1, 0.0);
    ends[stream] = std::max(ends[stream], pts + duration);
  }
  return ends;
}

// The --still picture at `beat` (given as text that reads back as the beat exactly).
std::string still(const std::string& beat) {
  const std::string png = dir() + "still_" + beat + ".png";
  const Result r = run(kDemo + " --still " + beat + " --size 320x180 --out " + png);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return decodePictures(png);
}

std::string picture(const std::string& pictures, int n) { return pictures.substr(n * kPictureBytes, kPictureBytes); }

// First audio frame whose left or right sample exceeds a tenth of the peak.
int64_t onsetFrame(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > 0.1f * peak) return static_cast<int64_t>(i / 2);
  return -1;
}

class Capture : public testing::Test {
 protected:
  // One capture of each kind serves all tests: they take most of the time.
  static void SetUpTestSuite() {
    run("mkdir -p " + dir());
    const std::string common = " --fps 30 --size 320x180 --song " + kSong;
    lossless = run(kDemo + " --capture " + dir() + "l.mkv --lossless --to 8" + common);
    lossy = run(kDemo + " --capture " + dir() + "m.mp4 --from 7 --to 8" + common);
    flash = run("DEMO_TEST_FLASH_FRAME=" + std::to_string(kClickFrame) + " " + kDemo + " --capture " + dir() +
                "f.mp4 --to 8" + common);
    wav = run(kDemo + " --wav " + dir() + "click.wav --song " + kSong);
  }
  static void TearDownTestSuite() { run("rm -rf " + dir()); }

  static Result lossless, lossy, flash, wav;
};
Result Capture::lossless, Capture::lossy, Capture::flash, Capture::wav;

TEST_F(Capture, LosslessFileHoldsTheStillsAndTheWavSamples) {
  ASSERT_EQ(lossless.exitCode, 0) << lossless.output;
  // Not a terminal: one progress line per 5%, the last one complete.
  std::istringstream log(lossless.output);
  std::vector<std::string> progress;
  for (std::string line; std::getline(log, line);)
    if (line.rfind("capture: ", 0) == 0) progress.push_back(line);
  EXPECT_EQ(progress.size(), 20u) << lossless.output;
  EXPECT_EQ(progress.back().rfind("capture: 138/138 frames (100%)", 0), 0u) << progress.back();
  EXPECT_NE(progress.back().find("ETA 0:00"), std::string::npos) << progress.back();
  // The summary keeps the wait for the song's render apart from the encoding.
  EXPECT_NE(lossless.output.find("% and waiting for the song "), std::string::npos) << lossless.output;
  const std::string pictures = decodePictures(dir() + "l.mkv");
  ASSERT_EQ(pictures.size(), kPictures * kPictureBytes);
  // Picture n shows beat n * 7 / 120; these beats are exact in binary.
  const struct {
    int picture;
    const char* beat;
  } cases[] = {{0, "0"}, {120, "7"}};
  for (const auto& c : cases) EXPECT_TRUE(picture(pictures, c.picture) == still(c.beat)) << "picture " << c.picture;

  ASSERT_EQ(wav.exitCode, 0) << wav.output;
  const std::string wavBytes = testfiles::readText(dir() + "click.wav");
  const size_t data = wavBytes.find("data") + 8;
  const std::vector<float> audio = decodeAudio(dir() + "l.mkv");
  ASSERT_EQ(static_cast<int64_t>(audio.size()), 2 * kAudioFrames);
  EXPECT_EQ(std::memcmp(audio.data(), wavBytes.data() + data, audio.size() * sizeof(float)), 0);

  const std::vector<double> ends = streamEnds(dir() + "l.mkv");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0], kPictures / double{kFps}, 1e-3);
  EXPECT_LT(std::fabs(ends[0] - ends[1]), 1.0 / kFps);
}

TEST_F(Capture, Mp4FromABeatStartsPictureAndSoundThere) {
  ASSERT_EQ(lossy.exitCode, 0) << lossy.output;
  const std::string pictures = decodePictures(dir() + "m.mp4");
  // Beats 7 to 8: 25,200 audio frames, pictures n with n * 1470 < 25,200.
  ASSERT_EQ(pictures.size(), 18 * kPictureBytes);
  // Picture 15 shows beat 7 + 15 * 7 / 120, as picture 135 of the lossless file
  // does (whose pictures are the stills, see above).
  const std::string master = decodePictures(dir() + "l.mkv");
  ASSERT_EQ(master.size(), kPictures * kPictureBytes);
  EXPECT_GT(psnr(picture(pictures, 15), picture(master, 135)), 35.0);
  const std::vector<double> ends = streamEnds(dir() + "m.mp4");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0], 18 / double{kFps}, 1e-3);
  EXPECT_LT(std::fabs(ends[0] - ends[1]), 1.0 / kFps);
  // The audio starts at beat 7 (song frame 176,400): the click 11,760 frames in.
  EXPECT_NEAR(onsetFrame(decodeAudio(dir() + "m.mp4")), kClickFrame - 176400, 44);
}

TEST_F(Capture, ClickAndFlashShareAPicture) {
  ASSERT_EQ(flash.exitCode, 0) << flash.output;
  const std::string grey = decodePictures(dir() + "f.mp4", "gray");
  const size_t pixels = size_t{kWidth} * kHeight;
  ASSERT_EQ(grey.size(), kPictures * pixels);
  std::vector<int> bright;
  for (int n = 0; n < kPictures; ++n) {
    long sum = 0;
    for (size_t i = 0; i < pixels; ++i) sum += static_cast<uint8_t>(grey[n * pixels + i]);
    if (sum > 128 * static_cast<long>(pixels)) bright.push_back(n);
  }
  ASSERT_EQ(bright, std::vector<int>{kClickPicture});
  const double flashStart = kClickPicture / double{kFps};
  const double click = onsetFrame(decodeAudio(dir() + "f.mp4")) / 44100.0;
  EXPECT_GE(click, flashStart);
  // Well inside the picture: an audio stream shifted by an encoder's priming
  // (1024 frames, 23 ms) would still fall in it.
  EXPECT_LT(click, flashStart + 0.005);
}

TEST(CaptureFailure, AWriteFailureOrCtrlCLeavesNoFile) {
  const std::string out = dir() + "stop.mkv";
  run("mkdir -p " + dir());
  // Neither the file nor its temporary file (stop.mkv.XXXXXX.part) is left.
  auto leftovers = [&] { return run("ls " + dir() + " | grep '^stop.mkv'").output; };
  const std::string capture = kDemo + " --capture " + out + " --lossless --fps 30 --size 320x180 --to 8";
  // The file may grow to 64 KiB: the write fails as on a full disk.
  const Result full = run("bash -c \"trap '' XFSZ; ulimit -f 64; exec " + capture + "\"");
  EXPECT_EQ(full.exitCode, 1) << full.output;
  // The line names the target, not the temporary file.
  EXPECT_NE(full.output.find("demo: --capture: cannot write " + out + ": File too large\n"), std::string::npos)
      << full.output;
  EXPECT_EQ(leftovers(), "");

  // Ctrl-C once the first progress line is out.
  const Result stop =
      run("bash -c '" + capture + " 2>" + dir() + "log & pid=$!; " + "for i in $(seq 600); do grep -q frames " + dir() +
          "log && break; sleep 0.1; done; kill -INT $pid; wait $pid; echo exit=$?; cat " + dir() + "log'");
  EXPECT_NE(stop.output.find("exit=130"), std::string::npos) << stop.output;
  EXPECT_NE(stop.output.find("interrupted"), std::string::npos) << stop.output;
  EXPECT_EQ(leftovers(), "");
  run("rm -rf " + dir());
}

}  // namespace
