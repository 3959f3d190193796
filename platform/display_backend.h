// Internal: the function table each display backend fills in.
#pragma once

#include "platform/display.h"

namespace platform {

struct DisplayBackend {
  void (*swap)();
  bool (*pump)();
  bool (*escape)();
  bool (*readPixels)(int width, int height, std::vector<uint8_t>* rgb);
  void (*restore)();
  int (*keys)(ViewerKey* keys, int capacity);
  void (*title)(const char* text);
  int (*shareContexts)(int count);  // null: the backend cannot share
  bool (*bindShared)(int index);    // -1 releases
  bool (*bindMain)();
};

bool openSdlDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error, DisplayBackend* backend);
// displayProblem once an X11 or Wayland variable is set: whether SDL finds a
// video driver that shows something.
std::string sdlDisplayProblem();
bool openEglDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error, DisplayBackend* backend);

// Checks the current context's version and fills the version strings.
bool checkGlVersion(DisplayInfo* info, std::string* error);

}  // namespace platform
