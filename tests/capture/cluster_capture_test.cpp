// Capture on a cluster, end to end: a private single-node Slurm cluster
// (slurm_cluster.sh, stopped by pid whatever happens) runs
// scripts/capture-on-slurm's job array of 4 parts and the join, lossless and
// H.264, for beats 0 to 6 at 160x90 and 30 fps. The joined pictures are those
// of a single-process capture (bit for bit, or within the codec's loss, each
// frame's time present once), the sound is that capture's (which
// capture_test holds to --wav's samples), a failed part leaves no file and
// the wait fails, and --resume renders only a missing part (join_test checks
// the join's refusals). Every part is a whole start-up: the cluster's parts
// and the one reference capture are all this test draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <vector>

#include "app/capture_part.h"
#include "app/capture_span.h"
#include "tests/capture/decoded_media.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_files.h"

namespace {

using testcmd::Result;
using testcmd::run;
using testmedia::decodePictures;

constexpr int kWidth = 160, kHeight = 90, kFps = 30, kParts = 4;
const std::string kSpan = " --from 0 --to 6 --fps 30 --size 160x90";
const std::string kDemo = DEMO_BINARY_DIR "/demo";
const std::string kScript = DEMO_SOURCE_DIR "/scripts/capture-on-slurm";
const std::string kCluster = DEMO_SOURCE_DIR "/tests/capture/slurm_cluster.sh";
// The song's tempo is 105 beats per minute: beats 0 to 6 are 151,200 audio frames.
const app::CaptureSpan kPlan = app::makeCaptureSpan(0, 6, kFps, 105.0);

// The command capture-on-slurm prints for waiting: the line after "wait for the result".
std::string waitCommand(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("wait for the result", 0) == 0 && std::getline(lines, line)) return line;
  return "false";
}

std::string picture(const std::string& pictures, size_t bytes, int64_t n) { return pictures.substr(n * bytes, bytes); }

class ClusterCapture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = testfiles::scratchFolder("cluster_capture", "run");
    run("mkdir -p " + folder + "lossless " + folder + "h264");
    cluster = run(kCluster + " start " + folder + "cluster 2 " + std::to_string(getpid()));
    std::string conf = cluster.output.substr(0, cluster.output.find('\n'));
    slurm = "SLURM_CONF='" + conf + "' ";
    if (cluster.exitCode != 0) return;
    // The reference first, then the cluster's two parts at a time: never more than two renders at once.
    reference = run(kDemo + " --capture " + folder + "reference.mkv --lossless" + kSpan);
    lossless = run(slurm + kScript + " --dir " + folder + "lossless --parts 4 --cpus-per-task 1 -- --lossless" + kSpan);
    h264 = run(slurm + kScript + " --dir " + folder + "h264 --parts 4 --cpus-per-task 1 --" + kSpan);
    losslessWait = run(slurm + waitCommand(lossless.output));
    h264Wait = run(slurm + waitCommand(h264.output));
  }
  static void TearDownTestSuite() {
    run(kCluster + " stop " + folder + "cluster");
    run("rm -rf '" + folder + "'");
  }
  void SetUp() override { ASSERT_EQ(cluster.exitCode, 0) << cluster.output; }

  static std::string part(const std::string& set, int i) {
    return folder + set + "/parts/part-" + std::to_string(i) + "-of-4." + (set == "h264" ? "mp4" : "mkv");
  }
  static std::string log(const std::string& set) {
    return testfiles::readText(folder + set + "/logs/join.log") +
           run("tail -n 3 " + folder + set + "/logs/part-*").output;
  }

  static std::string folder, slurm;
  static Result cluster, lossless, h264, reference, losslessWait, h264Wait;
};
std::string ClusterCapture::folder, ClusterCapture::slurm;
Result ClusterCapture::cluster, ClusterCapture::lossless, ClusterCapture::h264, ClusterCapture::reference,
    ClusterCapture::losslessWait, ClusterCapture::h264Wait;

TEST_F(ClusterCapture, LosslessPartsJoinIntoTheSingleProcessCapture) {
  ASSERT_EQ(lossless.exitCode, 0) << lossless.output;
  EXPECT_NE(lossless.output.find("tasks 1-4 of 4"), std::string::npos) << lossless.output;
  ASSERT_EQ(losslessWait.exitCode, 0) << losslessWait.output << log("lossless");
  ASSERT_EQ(reference.exitCode, 0) << reference.output;
  const size_t bytes = size_t{kWidth} * kHeight * 3;
  const std::string joined = decodePictures(folder + "lossless/capture.mkv");
  const std::string single = decodePictures(folder + "reference.mkv");
  ASSERT_EQ(kPlan.pictureCount, 103);
  ASSERT_EQ(single.size(), kPlan.pictureCount * bytes);
  ASSERT_EQ(joined.size(), single.size());
  for (int64_t n = 0; n < kPlan.pictureCount; ++n)
    ASSERT_TRUE(picture(joined, bytes, n) == picture(single, bytes, n)) << "picture " << n;
  // At each boundary the pictures move on: equal pictures prove that none is repeated there.
  for (int i = 2; i <= kParts; ++i) {
    const int64_t first = app::partRange(kPlan.pictureCount, i, kParts).first;
    EXPECT_FALSE(picture(single, bytes, first - 1) == picture(single, bytes, first)) << "part " << i;
  }

  const std::vector<float> audio = testmedia::decodeAudio(folder + "lossless/capture.mkv");
  ASSERT_EQ(static_cast<int64_t>(audio.size()), 2 * kPlan.audioFrames);
  EXPECT_TRUE(audio == testmedia::decodeAudio(folder + "reference.mkv")) << "the float samples, bit for bit";
}

TEST_F(ClusterCapture, H264PartsJoinWithEveryPictureInItsPlace) {
  ASSERT_EQ(h264.exitCode, 0) << h264.output;
  ASSERT_EQ(h264Wait.exitCode, 0) << h264Wait.output << log("h264");
  const std::string file = folder + "h264/capture.mp4";
  const Result probe =
      run("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 " + file);
  EXPECT_EQ(probe.exitCode, 0);
  EXPECT_EQ(probe.output, std::to_string(kPlan.pictureCount) + "\n") << "the frame count, and no error line";
  // Each picture's time once: none repeated or left out where two parts meet.
  const Result times = run("ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 " + file);
  std::vector<int64_t> frames;
  std::istringstream lines(times.output);
  for (double t = 0; lines >> t;) frames.push_back(std::llround(t * kFps));
  std::sort(frames.begin(), frames.end());
  std::vector<int64_t> expected(kPlan.pictureCount);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(frames, expected);
  // Compared in the stream's own YUV 4:2:0, so only the codec's loss counts.
  const size_t bytes = size_t{kWidth} * kHeight * 3 / 2;
  const std::string joined = decodePictures(file, "yuv420p");
  const std::string single = decodePictures(folder + "reference.mkv", "yuv420p",
                                            "scale=out_color_matrix=bt709:out_range=tv:flags=bilinear+accurate_rnd");
  ASSERT_EQ(joined.size(), kPlan.pictureCount * bytes);
  ASSERT_EQ(single.size(), joined.size());
  for (int64_t n = 0; n < kPlan.pictureCount; ++n) {
    EXPECT_GT(testmedia::psnr(picture(joined, bytes, n), picture(single, bytes, n)), 40.0) << "picture " << n;
  }
}

TEST_F(ClusterCapture, AFailedPartLeavesNoFileAndTheWaitSaysSo) {
  // Odd sides are refused for H.264 by every part before any work; the join is then cancelled.
  const std::string set = folder + "failed";
  run("mkdir -p " + set);
  const Result submit = run(slurm + kScript + " --dir " + set + " --parts 4 --cpus-per-task 1 -- --size 161x90");
  ASSERT_EQ(submit.exitCode, 0) << submit.output;
  const Result wait = run(slurm + waitCommand(submit.output));
  EXPECT_EQ(wait.exitCode, 1) << wait.output;
  EXPECT_EQ(testfiles::listFolder(set + "/parts"), "");
  EXPECT_NE(testfiles::readText(set + "/logs/part-2.log").find("must have even sides"), std::string::npos);
  EXPECT_EQ(run("ls " + set + "/capture.mp4").exitCode, 2);
}

// Last: it changes the lossless set.
TEST_F(ClusterCapture, ResumeRendersOnlyTheMissingPart) {
  ASSERT_EQ(losslessWait.exitCode, 0) << losslessWait.output;
  const std::string set = folder + "lossless";
  const Result nothing = run(slurm + kScript + " --resume " + set);
  EXPECT_EQ(nothing.exitCode, 0) << nothing.output;
  EXPECT_NE(nothing.output.find("nothing to do"), std::string::npos) << nothing.output;

  const std::string before = decodePictures(set + "/capture.mkv");
  // Part 3 lost, and the temporary file of a node that stopped while writing it.
  run("rm " + part("lossless", 3) + " " + set + "/capture.mkv; touch " + part("lossless", 3) + ".abc123.part");
  const Result resume = run(slurm + kScript + " --resume " + set);
  ASSERT_EQ(resume.exitCode, 0) << resume.output;
  EXPECT_NE(resume.output.find("tasks 3 of 4"), std::string::npos) << resume.output;
  const Result wait = run(slurm + waitCommand(resume.output));
  ASSERT_EQ(wait.exitCode, 0) << wait.output << log("lossless");
  EXPECT_TRUE(decodePictures(set + "/capture.mkv") == before);
  EXPECT_EQ(testfiles::listFolder(set + "/parts"),
            "part-1-of-4.mkv\npart-2-of-4.mkv\npart-3-of-4.mkv\npart-4-of-4.mkv\n");
}

// A test that fails or is killed mid-capture stops its cluster with jobs
// still running; slurmd leaves those steps behind, so stop ends them itself.
TEST(SlurmCluster, StopEndsTheJobsStillRunning) {
  const std::string dir = testfiles::scratchFolder("slurm_cluster", "stop");
  const Result started = run(kCluster + " start " + dir + "cluster 1 " + std::to_string(getpid()));
  ASSERT_EQ(started.exitCode, 0) << started.output;
  const std::string conf = started.output.substr(0, started.output.find('\n'));
  const std::string slurm = "SLURM_CONF='" + conf + "' ";
  // Every process the cluster's node runs for a job inherits its SLURM_CONF.
  const std::string holders = "grep -zlxF 'SLURM_CONF=" + conf + "' /proc/[0-9]*/environ 2>/dev/null | wc -l";
  ASSERT_EQ(run(slurm + "sbatch --quiet --output=/dev/null --wrap 'sleep 600'").exitCode, 0);
  const Result running =
      run("for i in $(seq 100); do [ \"$(" + slurm + "squeue -h -o %t)\" = R ] && exit 0; sleep 0.1; done; exit 1");
  const int before = std::stoi(run(holders).output);
  run(kCluster + " stop " + dir + "cluster");
  const int after = std::stoi(run(holders).output);
  run("rm -rf '" + dir + "'");
  ASSERT_EQ(running.exitCode, 0) << "the job never ran";
  EXPECT_GT(before, 0);
  EXPECT_EQ(after, 0);
}

}  // namespace
