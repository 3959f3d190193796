// Chooses the display backend and forwards the frame-loop calls to it.
#include "platform/display.h"

#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/display_backend.h"
#include "platform/gl_api.h"
#include "platform/output_file.h"

namespace platform {
namespace {

// Zeroed at first and filled by the backend that opens. Entries a backend does not support stay
// null, so the optional ones are tested before each call.
DisplayBackend backend{};
bool opened = false;

}  // namespace

// Needs a current context and a loaded GL table. The version is compared as major * 10 + minor:
// 4.6 gives 46 and passes, 4.1 gives 41 and is refused. The strings are stored before the test
// because the error message quotes them.
bool checkGlVersion(DisplayInfo* info, std::string* error) {
  const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  info->glVersion = version ? version : "";
  info->glRenderer = renderer ? renderer : "";
  int major = 0, minor = 0;
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 42) {
    *error = "no OpenGL 4.2 compatibility context could be created (driver offers '" + info->glVersion + "')";
    return false;
  }
  return true;
}

bool openDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error) {
  bool ok = request.mode == DisplayMode::Headless ? openEglDisplay(request, info, error, &backend)
                                                  : openSdlDisplay(request, info, error, &backend);
  opened = ok;
  return ok;
}

namespace {
int sharedMade = 0;  // the most shared contexts made so far
}  // namespace

int createSharedContexts(int count) {
  const int made = opened && backend.shareContexts ? backend.shareContexts(count) : 0;
  sharedMade = std::max(sharedMade, made);
  return made;
}

int createOwnSharedContext() {
  const int index = sharedMade;
  return createSharedContexts(index + 1) > index ? index : -1;
}
bool bindSharedContext(int index) { return backend.bindShared && backend.bindShared(index); }
bool bindMainContext() { return backend.bindMain && backend.bindMain(); }

// Without an open display every call is a no-op: nothing to show, no window
// to close, no key down.
void swapWindow() {
  if (opened) backend.swap();
}
bool pumpMessages() { return opened && backend.pump(); }
bool escapePressed() { return opened && backend.escape(); }
int takeViewerKeys(ViewerKey* keys, int capacity) { return opened && backend.keys ? backend.keys(keys, capacity) : 0; }
void setWindowTitle(const std::string& title) {
  if (opened && backend.title) backend.title(title.c_str());
}

bool readWindowPixels(int width, int height, std::vector<uint8_t>* rgb) {
  return opened && backend.readPixels(width, height, rgb);
}

std::string displayProblem() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset. One non-empty variable is enough to go on
  // and ask SDL.
  if (!(x && *x) && !(w && *w)) return "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
  return sdlDisplayProblem();
}

void exitProcess(int code) {
  discardPendingOutputs();
  if (opened && backend.restore) backend.restore();
  std::fflush(stdout);
  std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
  // _exit skips the leak check the sanitizer runs at a normal exit; this one
  // ends the process with the sanitizer's exit code when it finds a leak.
  __lsan_do_leak_check();
#endif
  _exit(code);
}

uint32_t tickCountMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Worked out in 64 bits and then cut to 32: 5 s and 250,000,000 ns give 5250. Unsigned
  // subtraction of two readings stays right across one wrap.
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace platform
