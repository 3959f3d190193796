// --contact BEAT,BEAT,... --out FILE.png [--size WxH]: renders each beat
// headless as --still does and lays the frames out in one labelled grid, so a
// whole section can be reviewed at a glance. One start-up serves all frames.
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "app/commands.h"
#include "app/contact_grid.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "platform/signal_cleanup.h"
#include "player/player.h"

namespace app {

int runContact(const Args& args) {
  std::vector<float> beats;
  std::string error;
  if (!parseBeatList(args.get("--contact"), &beats, &error)) return usageError("--contact", error);
  if (!checkOutputPath(args, "--out", ".png")) return kUsageError;
  int width = 0, height = 0;
  if (!parseSize(args, "--size", kContactFrameWidth, kContactFrameHeight, &width, &height)) return kUsageError;
  platform::OutputFile out;
  if (!createOutput(args, "--out", &out)) return kUsageError;

  platform::testSignalPoint("start");
  player::PlayerState& state = player::playerState();
  if (!player::startHeadless(state, width, height, &error)) failCommand("--contact", error);

  // Frames are drawn in ascending beat order, as playback reaches them: a
  // uniform that a section leaves unset then holds what playback gives it.
  std::vector<int> order(beats.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return beats[a] < beats[b]; });

  ContactGrid grid = makeContactGrid(static_cast<int>(beats.size()), width, height);
  std::vector<uint8_t> frame;
  for (int index : order) {
    const float beat = beats[index];
    if (!player::drawBeat(state, beat) || !platform::readWindowPixels(width, height, &frame))
      failCommand("--contact", "the frame at beat " + beatLabel(beat) + " could not be drawn");
    placeFrame(&grid, index, frame, beatLabel(beat));
    platform::testSignalPoint("work");
  }
  if (!platform::writePng(&out, grid.width, grid.height, 3, grid.rgb, &error)) failCommand("--contact", error);
  platform::exitProcess(0);
}

}  // namespace app
