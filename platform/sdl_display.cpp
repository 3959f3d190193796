// Window backend through SDL2: a borderless full-screen window (a 1280x720
// display mode is requested; where it is refused the window covers the desktop
// at its size) or a plain window, with a double-buffered RGBA OpenGL 4.2
// compatibility context, no depth or stencil, and the cursor hidden.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/display_backend.h"
#include "platform/gl_api.h"
#include "platform/x11_window_watch.h"

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext mainContext = nullptr;
std::vector<SDL_GLContext> sharedContexts;  // made on the main thread, bound by workers
bool windowed = false;
bool escapeSeen = false;  // pressed since the last query
constexpr int kMaxViewerKeys = 64;
ViewerKey viewerKeys[kMaxViewerKeys];  // pressed since the last takeViewerKeys, oldest first
int viewerKeyCount = 0;

// The viewer key of a key press, or false for other keys. Held arrows repeat;
// a held Space does not toggle the pause on and off.
bool viewerKey(const SDL_KeyboardEvent& key, ViewerKey* out) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_SPACE:
      *out = ViewerKey::PlayPause;
      return key.repeat == 0;
    case SDL_SCANCODE_LEFT:
      *out = ViewerKey::Back;
      return true;
    case SDL_SCANCODE_RIGHT:
      *out = ViewerKey::Forward;
      return true;
    case SDL_SCANCODE_DOWN:
      *out = ViewerKey::SectionBack;
      return true;
    case SDL_SCANCODE_UP:
      *out = ViewerKey::SectionForward;
      return true;
    case SDL_SCANCODE_HOME:
      *out = ViewerKey::Home;
      return true;
    default:
      return false;
  }
}

void* sdlProc(const char* name) { return SDL_GL_GetProcAddress(name); }

void swapSdl() { SDL_GL_SwapWindow(window); }

bool pumpSdl() {
  bool closed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) escapeSeen = true;
    // The presentation in full screen is meant to be watched: only a window takes viewer keys.
    ViewerKey key{};
    if (windowed && event.type == SDL_KEYDOWN && viewerKeyCount < kMaxViewerKeys && viewerKey(event.key, &key))
      viewerKeys[viewerKeyCount++] = key;
    // A quit request ends the program only in a window, as users expect of a
    // window; the full-screen presentation drops it.
    if (windowed &&
        (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)))
      closed = true;
  }
  return closed;
}

int keysSdl(ViewerKey* keys, int capacity) {
  const int n = std::min(capacity, viewerKeyCount);
  std::copy_n(viewerKeys, n, keys);
  std::copy(viewerKeys + n, viewerKeys + viewerKeyCount, viewerKeys);
  viewerKeyCount -= n;
  return n;
}

void titleSdl(const char* text) { SDL_SetWindowTitle(window, text); }

// SDL makes each new context current, so the main context is made current
// again after each one.
int shareSdl(int count) {
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  while (static_cast<int>(sharedContexts.size()) < count) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_MakeCurrent(window, mainContext);
    if (!context) break;
    sharedContexts.push_back(context);
  }
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  return std::min(count, static_cast<int>(sharedContexts.size()));
}

// A worker's context is made current with the window, but the worker draws
// only into framebuffers of its own.
bool bindSdl(int index) {
  if (index < 0) return SDL_GL_MakeCurrent(window, nullptr) == 0;
  return index < static_cast<int>(sharedContexts.size()) && SDL_GL_MakeCurrent(window, sharedContexts[index]) == 0;
}

bool bindMainSdl() { return SDL_GL_MakeCurrent(window, mainContext) == 0; }

bool escapeSdl() {
  SDL_PumpEvents();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  bool down = keys[SDL_SCANCODE_ESCAPE] != 0;
  // Key-down events still queued count as presses since the last query.
  SDL_Event events[16];
  int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < n; ++i)
    if (events[i].key.keysym.scancode == SDL_SCANCODE_ESCAPE) down = true;
  bool result = down || escapeSeen;
  escapeSeen = false;
  return result;
}

bool readSdl(int width, int height, std::vector<uint8_t>* rgb) {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  while (gl.GetError() != GL_NO_ERROR) {
  }  // errors of earlier calls are not this read's
  gl.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  rgb->resize(rows.size());
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + (height - 1 - y) * stride, stride, rgb->data() + y * stride);
  return gl.GetError() == GL_NO_ERROR;
}

// A start-up failure after the window exists: SDL_Quit puts the desktop mode
// back, which the system would not do when the process ends.
bool failAfterWindow(std::string* error, const std::string& message) {
  *error = message;
  SDL_Quit();
  window = nullptr;
  return false;
}

// The display mode is not undone by the system when the process ends.
void restoreSdl() {
  if (window && !windowed) SDL_SetWindowFullscreen(window, 0);
  SDL_Quit();
}

// SDL falls back to these when no real display answers; they show nothing.
bool invisibleDriver(const char* name) {
  const std::string driver = name ? name : "";
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// A driver the user asked for (SDL_VIDEODRIVER) is used whatever it is.
bool driverAsked() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && *asked;
}

// With only DISPLAY set, SDL is held to X11: probing Wayland would print
// the Wayland library's own complaint, and the fallbacks show nothing.
void preferSessionDriver() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!driverAsked() && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

}  // namespace

std::string sdlDisplayProblem() {
  if (driverAsked()) return {};
  const char* x = std::getenv("DISPLAY");
  const std::string where = x && *x ? std::string("DISPLAY=") + x : "WAYLAND_DISPLAY";
  preferSessionDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    return "no display could be reached at " + where;
  }
  const bool invisible = invisibleDriver(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  return invisible ? "no display could be reached at " + where : std::string();
}

bool openSdlDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error, DisplayBackend* backend) {
  windowed = request.mode == DisplayMode::Window;
  preferSessionDriver();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("no display could be opened: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  if (windowed) {
    window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                              request.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  } else {
    window = SDL_CreateWindow(request.title, 0, 0, 1280, 720,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_SHOWN);
    // Where the display did not switch to 1280x720 (no such mode, or the
    // change was refused) the window covers the desktop at its own size. It
    // is made at that size rather than resized: without a window manager a
    // resize request may never be carried out.
    SDL_DisplayMode mode{};
    if (window && (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w != 1280 || mode.h != 720)) {
      SDL_DestroyWindow(window);
      window = nullptr;
    }
    if (!window && SDL_GetDesktopDisplayMode(0, &mode) == 0)
      window = SDL_CreateWindow(
          "", 0, 0, mode.w, mode.h,
          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN);
  }
  if (!window) {
    *error = std::string("the window could not be created: ") + SDL_GetError();
    return false;
  }
  if (!windowed) {
    SDL_ShowCursor(SDL_DISABLE);
  }
  watchX11Window(window, windowed);

  SDL_GLContext context = SDL_GL_CreateContext(window);
  mainContext = context;
  if (!context || SDL_GL_MakeCurrent(window, context) != 0)
    return failAfterWindow(error,
                           std::string("no OpenGL 4.2 compatibility context could be created: ") + SDL_GetError());
  SDL_GL_SetSwapInterval(1);
  std::string missing;
  if (!loadGlFunctions(sdlProc, &missing)) return failAfterWindow(error, "the OpenGL driver lacks " + missing);
  std::string versionError;
  if (!checkGlVersion(info, &versionError)) return failAfterWindow(error, versionError);

  // Let the window manager settle the window, then read the real drawable
  // size; a size of 0 is never accepted.
  int width = 0, height = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    SDL_PumpEvents();
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (width > 0 && height > 0 && attempt >= 5) break;
    SDL_Delay(10);
  }
  if (width <= 0 || height <= 0) return failAfterWindow(error, "the window reports no drawable area");
  // Drop the events of window creation; they are not the user's.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  gl.Viewport(0, 0, width, height);

  info->width = width;
  info->height = height;
  info->windowFramebuffer = 0;
  *backend = {swapSdl, pumpSdl, escapeSdl, readSdl, restoreSdl, keysSdl, titleSdl, shareSdl, bindSdl, bindMainSdl};
  return true;
}

}  // namespace platform
