// Capture costs one by one, per frame: drawing (until the driver is done),
// reading the window back as RGBA8 and encoding with the capture's H.264
// settings, at a few beats of every scene. `demo --capture` overlaps the three;
// its own summary gives the combined speed.
// Usage: capture_bench [WIDTH HEIGHT [FRAMES_PER_BEAT [lossless]]] (default
// 1280 720 4, H.264; "lossless" encodes FFV1 as --lossless does).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl_api.h"
#include "platform/pixel_readback.h"
#include "platform/video_file.h"
#include "player/audio_clock.h"
#include "player/player.h"

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const int framesPerBeat = argc > 3 ? std::atoi(argv[3]) : 4;
  const bool lossless = argc > 4 && std::string(argv[4]) == "lossless";
  player::PlayerState& state = player::playerState();
  std::string error;
  if (!player::startHeadless(state, width, height, &error)) {
    std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
    return 1;
  }
  platform::VideoFileSettings settings;
  settings.path = "/tmp/capture_bench_" + std::to_string(getpid()) + (lossless ? ".mkv" : ".mp4");
  settings.lossless = lossless;
  settings.width = width;
  settings.height = height;
  settings.fps = 60;
  platform::VideoFile* file = platform::openVideoFile(settings, &error);
  if (!file) {
    std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
    return 1;
  }
  platform::PixelReadback readback;
  platform::startReadback(&readback, width, height, state.framebuffers[0]);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);

  // One beat in each scene's sections: desert wall, morph hall, goo sea, map screen, core sphere.
  const float beats[] = {20.0f, 64.0f, 150.0f, 230.0f, 280.0f, 330.0f, 400.0f};
  double drawSum = 0, readSum = 0, encodeSum = 0;
  int frames = 0;
  std::printf("%dx%d, %s, %d frames at each beat (1/60 s apart)\n%8s %10s %12s %10s\n", width, height,
              lossless ? "FFV1" : "H.264 CRF 18", framesPerBeat, "beat", "draw ms", "read-back ms", "encode ms");
  for (float beat : beats) {
    double draw = 0, read = 0, encode = 0;
    for (int i = 0; i < framesPerBeat; ++i) {
      int64_t t0 = player::steadyNowNs();
      player::drawBeat(state, beat + i * 1.75f / 60.0f);
      platform::gl.Finish();
      int64_t t1 = player::steadyNowNs();
      platform::requestPixels(&readback);
      platform::collectPixels(&readback, rgba.data());
      int64_t t2 = player::steadyNowNs();
      platform::writeVideoFrame(file, rgba.data(), &error);
      int64_t t3 = player::steadyNowNs();
      draw += (t1 - t0) * 1e-6;
      read += (t2 - t1) * 1e-6;
      encode += (t3 - t2) * 1e-6;
    }
    std::printf("%8.1f %10.1f %12.2f %10.1f\n", beat, draw / framesPerBeat, read / framesPerBeat,
                encode / framesPerBeat);
    drawSum += draw;
    readSum += read;
    encodeSum += encode;
    frames += framesPerBeat;
  }
  // The encoder holds frames for its look-ahead: flushing them belongs to the encoding time.
  const int64_t t0 = player::steadyNowNs();
  platform::finishVideoFile(file, &error);
  encodeSum += (player::steadyNowNs() - t0) * 1e-6;
  std::remove(settings.path.c_str());
  const double total = drawSum + readSum + encodeSum;
  std::printf("mean per frame: draw %.1f ms (%.0f%%), read-back %.2f ms (%.1f%%), encode %.1f ms (%.0f%%)\n",
              drawSum / frames, 100 * drawSum / total, readSum / frames, 100 * readSum / total, encodeSum / frames,
              100 * encodeSum / total);
  std::printf("one after the other: %.2f frames per second; overlapped (draw + read-back beside encode): %.2f\n",
              1000.0 * frames / total, 1000.0 * frames / std::max(drawSum + readSum, encodeSum));
  platform::stopReadback(&readback);
  platform::exitProcess(0);
}
