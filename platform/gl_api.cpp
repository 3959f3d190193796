// Fetches every entry point of the GL table by name.
#include "platform/gl_api.h"

namespace platform {

GlFunctions gl;

bool loadGlFunctions(void* (*getProc)(const char* name), std::string* missing) {
  // Filled as a local copy first, so a missing entry point leaves gl as it was.
  GlFunctions loaded;
// #name turns the table's name into text: the Clear line asks getProc for "glClear" and stops
// loading if that is null.
#define DEMO_GL_LOAD(ret, name, params)                               \
  loaded.name = reinterpret_cast<ret(*) params>(getProc("gl" #name)); \
  if (!loaded.name) {                                                 \
    if (missing) *missing = "gl" #name;                               \
    return false;                                                     \
  }
  DEMO_GL_FUNCTIONS(DEMO_GL_LOAD)
#undef DEMO_GL_LOAD
  gl = loaded;
  return true;
}

}  // namespace platform
