// The window, its OpenGL context and the keyboard, behind one interface with
// three backends: full screen and windowed through SDL2, and headless through
// EGL on Mesa's surfaceless platform (an offscreen framebuffer stands in for
// the window). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class DisplayMode {
  FullScreen,  // borderless full screen, 1280x720 mode requested, desktop size if refused
  Window,      // a window of the requested size; closing it ends the program
  Headless,    // no window: an offscreen framebuffer of the requested size
};

struct DisplayRequest {
  DisplayMode mode = DisplayMode::FullScreen;
  int width = 1280;
  int height = 720;
  const char* title = "";  // the window's title; the headless display has none
};

struct DisplayInfo {
  int width = 0;  // real drawable size in pixels, never 0
  int height = 0;
  unsigned windowFramebuffer = 0;   // GL framebuffer name that shows as the window
  unsigned windowRenderbuffer = 0;  // headless: the renderbuffer behind it, for other contexts' framebuffers
  std::string glVersion;
  std::string glRenderer;
};

// Opens the display and makes an OpenGL 4.2 (or later) compatibility context
// current with the GL table loaded. On failure returns false with one line in *error.
bool openDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error);

// Extra OpenGL contexts that share programs and textures with the main
// context, for worker threads. Main thread, after openDisplay: makes up to
// `count` of them and returns how many it made (0 where the backend or the
// driver cannot share; callers then do the work on the main thread).
int createSharedContexts(int count);

// Main thread, after openDisplay: makes one more shared context, past every
// one createSharedContexts has made so far, for a worker of its own; returns
// its index, or -1 where none can be made.
int createOwnSharedContext();

// Worker thread: makes shared context `index` current on the calling thread
// (it draws only into framebuffers of its own), or with -1 releases it.
bool bindSharedContext(int index);

// Main thread: makes the main context current again after a shared one was
// made current on the main thread (to draw the frames there).
bool bindMainContext();

// Shows the drawn frame (a flush for the headless backend).
void swapWindow();

// Drains every pending window message. Returns true when the user closed the
// window in windowed mode; a quit request in full screen is dropped.
bool pumpMessages();

// True when Escape is down now or was pressed since the previous query.
bool escapePressed();

// The viewer's keys in a window: Space, Left, Right, Down, Up, Home.
enum class ViewerKey { PlayPause, Back, Forward, SectionBack, SectionForward, Home };

// Moves the viewer keys pressed since the last call (collected by
// pumpMessages, oldest first) into `keys`; returns how many. Only a window
// collects them: full screen and headless always return 0.
int takeViewerKeys(ViewerKey* keys, int capacity);

// Sets the window's title (nothing without a window).
void setWindowTitle(const std::string& title);

// Reads the window image as 8-bit RGB, top row first.
bool readWindowPixels(int width, int height, std::vector<uint8_t>* rgb);

// Empty when a video display can be reached (an X11 or Wayland session that
// answers, or whatever video driver the user names in SDL_VIDEODRIVER);
// otherwise why not, e.g. "no display found (DISPLAY and WAYLAND_DISPLAY are unset)".
std::string displayProblem();

// Restores the desktop display mode and ends the process at once with `code`,
// without running static destructors (the synth thread may still be running).
[[noreturn]] void exitProcess(int code);

// Milliseconds from a steady clock; wraps at 2^32 like a tick counter.
uint32_t tickCountMs();

}  // namespace platform
