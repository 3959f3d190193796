// --sheets DIR: runs the texture passes headless and writes every
// precalculated texture as a PNG named after its content (colour, and alpha
// as a second grey image where it carries data) into DIR, created when it
// does not exist, with the time per sheet. A signal that ends the command
// removes the images it wrote and the folder it made.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/commands.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "platform/png_writer.h"
#include "platform/program_name.h"
#include "platform/signal_cleanup.h"
#include "player/address_space.h"
#include "player/player.h"
#include "player/project_tables.h"
#include "player/sheet_precalc.h"
#include "player/show_constants.h"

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

// The file stem of a sheet's images in DIR.
std::string sheetStem(const std::string& dir, const player::SheetTexture& sheet) {
  return dir + "/" + std::to_string(sheet.texture) + "_" + sheet.name;
}

// Every image name must be one the folder can take (checked before any work).
bool checkImagePaths(const std::string& dir) {
  for (const player::SheetTexture& sheet : player::kSheetTextures)
    for (const char* suffix : {".png", "_alpha.png"}) {
      if (suffix[1] == 'a' && !sheet.alphaHasData) continue;
      const std::string path = sheetStem(dir, sheet) + suffix;
      if (const std::string problem = platform::outputPathProblem(path); !problem.empty()) {
        usageError("--sheets", "'" + path + "' " + problem);
        return false;
      }
    }
  return true;
}

// Writes one image and, when it is new, enters it in the signal cleanup.
bool writeImage(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels,
                std::string* error) {
  const bool fresh = platform::pathKind(path) == platform::PathKind::Missing;
  if (!platform::writePng(path, width, height, channels, pixels, error)) return false;
  if (fresh) platform::addCleanupPath(platform::CleanupKind::kFile, path);
  return true;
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
  if (kind == platform::PathKind::Folder && !platform::isWritable(dir)) {
    usageError("--sheets", "folder '" + dir + "' is not writable");
    return false;
  }
  if (!checkImagePaths(dir)) return false;
  std::string reason;
  if (kind == platform::PathKind::Missing) {
    platform::installSignalCleanup();
    if (!platform::makeFolder(dir, &reason)) {
      usageError("--sheets", "folder '" + dir + "' cannot be created: " + reason);
      return false;
    }
    platform::addCleanupPath(platform::CleanupKind::kFolder, dir);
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
  if (!parseSize(args, "--size", player::kDefaultWidth, player::kDefaultHeight, &width, &height)) return kUsageError;
  if (!prepareFolder(dir)) return kUsageError;

  player::PlayerState& state = player::playerState();
  std::string error;
  platform::testSignalPoint("start");
  // Before the driver runs: under too small a limit its compiler crashes.
  if (error = player::addressSpaceProblem(width, height); !error.empty()) failCommand("--sheets", error);
  if (!player::openPlayerDisplay(state, {platform::DisplayMode::Headless, width, height}, &error))
    failCommand("--sheets", error);

  std::vector<player::SheetPassTime> times;
  bool linked = false;
  if (!player::prepareSheetPasses(state, &linked, &error)) failCommand("--sheets", error);
  player::runSheetPasses(state, &times);
  for (const player::SheetPassTime& t : times) {
    char line[96];
    std::snprintf(line, sizeof line, "pass %2d  program %2d  target %2d  %4d x %-4d  %9.1f ms\n", t.pass, t.program,
                  t.target, t.width, t.height, t.milliseconds);
    printOut(line);
  }

  bool written = true;
  for (const player::SheetTexture& sheet : player::kSheetTextures) {
    int w = 0, h = 0;
    const std::vector<float> rgba = player::readTexture(state, sheet.texture, &w, &h);
    std::vector<uint8_t> rgb, alpha;
    toImages(rgba, w, h, &rgb, &alpha);
    const std::string stem = sheetStem(dir, sheet);
    if (!writeImage(stem + ".png", w, h, 3, rgb, &error) ||
        (sheet.alphaHasData && !writeImage(stem + "_alpha.png", w, h, 1, alpha, &error))) {
      std::fprintf(stderr, "%s: --sheets: %s\n", platform::programName(), error.c_str());
      written = false;
      break;
    }
    printOut(stem + ".png" + (sheet.alphaHasData ? " (+ _alpha.png)" : "") + "\n");
    platform::testSignalPoint("work");
  }
  if (!linked)
    std::fprintf(stderr, "%s: --sheets: a texture program did not link (see the driver log above)\n",
                 platform::programName());
  const bool printed = stdoutWritten("--sheets");
  platform::exitProcess(linked && written && printed ? 0 : kRunFailure);
}

}  // namespace app
