// The figures are measured: the smallest ulimit -v at which a still
// succeeds, found by bisection (32 MB steps) with Mesa's llvmpipe at 64x64,
// 1280x720 and 2560x1440 on 15 processors and at 64x64 and 1280x720 on 2
// (taskset): 3019, 3156 MB on 2 and 4855, 4972, 5323 MB on 15. Less the
// render targets and the frame that is 1.28 GB + 141 MB per processor; the
// constants sit 80-105 MB under every measured point, so that no size that
// would start is refused (a limit in that gap ends in the driver's crash,
// which still removes the output's temporary file).
#include "player/address_space.h"

#include <cstdio>

#include "platform/process_limits.h"
#include "player/render_targets.h"

namespace player {
namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kDriverBytes = 1200 * kMiB;    // the driver and program images, whatever the processors
constexpr int64_t kProcessorBytes = 140 * kMiB;  // per usable processor: threads, stacks, arenas
constexpr int64_t kFrameBytesPerPixel = 8;       // the RGBA read-back and the RGB image

}  // namespace

int64_t addressSpaceNeed(int width, int height, int processors) {
  const int64_t pixels = int64_t{width} * height;
  return renderTargetBytes(width, height) + kFrameBytesPerPixel * pixels + kDriverBytes + kProcessorBytes * processors;
}

std::string addressSpaceProblem(int width, int height) {
  const int64_t limit = platform::addressSpaceLimit();
  const int processors = platform::usableProcessors();
  const int64_t need = addressSpaceNeed(width, height, processors);
  if (limit < 0 || limit >= need) return "";
  char text[200];
  std::snprintf(text, sizeof text,
                "too little address space: %dx%d needs about %.1f GB here (%.1f GB of textures, the rest for the GL "
                "driver on %d processors), ulimit -v allows %.1f GB",
                width, height, static_cast<double>(need) / 1e9,
                static_cast<double>(renderTargetBytes(width, height)) / 1e9, processors,
                static_cast<double>(limit) / 1e9);
  return text;
}

}  // namespace player
