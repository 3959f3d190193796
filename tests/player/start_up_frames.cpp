// Helper of the start-up test: runs the headless start-up with WORKERS
// program-build threads (0: the serial start-up, the fallback where contexts
// cannot be shared), then prints the build-thread count the start-up used
// and a hash of the frame at the middle of every section, at 128x72 (the smallest
// 16:9 size whose every render target has at least one pixel).
// One start-up per process, so the test runs it once per mode.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/frame_checks.h"
#include "harness/gl_harness.h"
#include "harness/golden_hash.h"
#include "player/player.h"
#include "player/project_tables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_up_frames WORKERS\n");
    return 2;
  }
  std::string reason;
  if (!testgl::ensureContext(&reason, 128, 72)) {
    std::fprintf(stderr, "start_up_frames: %s\n", reason.c_str());
    return 1;
  }
  player::PlayerState& state = player::playerState();
  player::StartUpTimes times;
  if (!player::runStartUp(state, false, &times, std::atoi(argv[1]), false, &reason)) {
    std::fprintf(stderr, "start_up_frames: %s\n", reason.c_str());
    return 1;
  }
  std::printf("workers %d\n", times.buildWorkers);
  for (int s = 0; s < player::kSectionCount; ++s) {
    const float beat = 0.5f * (player::kSectionBeats[s][0] + player::kSectionBeats[s][1]);
    const std::vector<uint8_t> rgb = framecheck::frameAt(state, beat);
    std::printf("section %d beat %g frame %016llx (%zu bytes)\n", s, beat,
                static_cast<unsigned long long>(test_support::fnv1a(rgb.data(), rgb.size())), rgb.size());
  }
  return 0;
}
