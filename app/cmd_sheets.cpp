// --sheets DIR: runs the texture passes headless and writes every
// precalculated texture as a PNG named after its content (colour, and alpha
// as a second grey image where it carries data) into DIR, created when it
// does not exist, with the time per sheet.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/commands.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/png_writer.h"
#include "player/player.h"
#include "player/project_tables.h"
#include "player/sheet_precalc.h"

namespace app {

namespace {

uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  return static_cast<uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// Float RGBA, bottom row first, to 8-bit RGB and grey alpha, top row first.
void toImages(const std::vector<float>& rgba, int width, int height, std::vector<uint8_t>* rgb,
              std::vector<uint8_t>* alpha) {
  rgb->resize(static_cast<size_t>(width) * height * 3);
  alpha->resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float* in = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
      const size_t out = static_cast<size_t>(y) * width + x;
      for (int c = 0; c < 3; ++c) (*rgb)[out * 3 + c] = toByte(in[c]);
      (*alpha)[out] = toByte(in[3]);
    }
}

// DIR is created when it does not exist (its parent must), as --out writes a
// new file; only what cannot be created or written is refused.
bool prepareFolder(const std::string& dir) {
  if (dir.empty()) {
    usageError("--sheets", "a folder is required");
    return false;
  }
  const platform::PathKind kind = platform::pathKind(dir);
  if (kind == platform::PathKind::Other) {
    usageError("--sheets", "'" + dir + "' is not a folder");
    return false;
  }
  std::string reason;
  if (kind == platform::PathKind::Missing && !platform::makeFolder(dir, &reason)) {
    usageError("--sheets", "folder '" + dir + "' cannot be created: " + reason);
    return false;
  }
  if (!platform::isWritable(dir)) {
    usageError("--sheets", "folder '" + dir + "' is not writable");
    return false;
  }
  return true;
}

}  // namespace

int runSheets(const Args& args) {
  const std::string dir = args.get("--sheets");
  int width = 0, height = 0;
  if (!parseSize(args, "--size", 1280, 720, &width, &height)) return kUsageError;
  if (!prepareFolder(dir)) return kUsageError;

  player::PlayerState& state = player::playerState();
  std::string error;
  if (!player::openPlayerDisplay(state, {platform::DisplayMode::Headless, width, height}, &error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }

  std::vector<player::SheetPassTime> times;
  bool linked = false;
  if (!player::prepareSheetPasses(state, &linked, &error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  player::runSheetPasses(state, &times);
  for (const player::SheetPassTime& t : times)
    std::printf("pass %2d  program %2d  target %2d  %4d x %-4d  %9.1f ms\n", t.pass, t.program, t.target, t.width,
                t.height, t.milliseconds);

  bool written = true;
  for (const player::SheetTexture& sheet : player::kSheetTextures) {
    int w = 0, h = 0;
    const std::vector<float> rgba = player::readTexture(state, sheet.texture, &w, &h);
    std::vector<uint8_t> rgb, alpha;
    toImages(rgba, w, h, &rgb, &alpha);
    const std::string stem = dir + "/" + std::to_string(sheet.texture) + "_" + sheet.name;
    if (!platform::writePng(stem + ".png", w, h, 3, rgb, &error) ||
        (sheet.alphaHasData && !platform::writePng(stem + "_alpha.png", w, h, 1, alpha, &error))) {
      std::fprintf(stderr, "demo: %s\n", error.c_str());
      written = false;
      break;
    }
    std::printf("%s.png%s\n", stem.c_str(), sheet.alphaHasData ? " (+ _alpha.png)" : "");
  }
  if (!linked) std::fprintf(stderr, "demo: a texture program did not link (see the driver log above)\n");
  std::fflush(stdout);
  platform::exitProcess(linked && written ? 0 : 1);
}

}  // namespace app
