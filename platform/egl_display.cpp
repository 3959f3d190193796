// Headless backend: an OpenGL compatibility context from EGL on Mesa's
// surfaceless platform, with an RGBA8 offscreen framebuffer as the window.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <vector>

#include "platform/display_backend.h"
#include "platform/gl_api.h"

namespace platform {
namespace {

// Set once by openEglDisplay and read by the functions of the backend table, so none of those work
// before it has returned true.
EGLDisplay eglDisplay = EGL_NO_DISPLAY;
EGLConfig eglConfig = nullptr;
EGLContext mainContext = EGL_NO_CONTEXT;
std::vector<EGLContext> sharedContexts;  // made on the main thread, bound by workers
GLuint windowFbo = 0;

// Used for the main context and for the shared ones, so all have the same version and profile.
const EGLint kContextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                  4,
                                  EGL_CONTEXT_MINOR_VERSION,
                                  2,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                  EGL_NONE};

void* eglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// There is no window surface to swap; the flush still hands the queued commands to the driver.
void swapHeadless() { gl.Flush(); }
bool pumpHeadless() { return false; }
bool escapeHeadless() { return false; }
void restoreHeadless() {}

// Contexts are kept and reused: asking for 2 and then for 4 creates two more. If creation fails
// with 3 in the list, a request for 4 returns 3, and the caller must bind only indices below that.
int shareHeadless(int count) {
  while (static_cast<int>(sharedContexts.size()) < count) {
    // Naming mainContext as the share context lets textures and buffers be used from both;
    // framebuffer objects are not shared.
    EGLContext context = eglCreateContext(eglDisplay, eglConfig, mainContext, kContextAttribs);
    if (context == EGL_NO_CONTEXT) break;
    sharedContexts.push_back(context);
  }
  return std::min(count, static_cast<int>(sharedContexts.size()));
}

bool bindHeadless(int index) {
  // Releasing matters because a context can be current on only one thread at a time.
  if (index < 0) return eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  return index < static_cast<int>(sharedContexts.size()) &&
         eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, sharedContexts[index]);
}

bool bindMainHeadless() { return eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mainContext); }

// Returns tightly packed RGB, top row first. Leaves windowFbo bound for reading and the pack
// alignment at 1.
bool readHeadless(int width, int height, std::vector<uint8_t>* rgb) {
  rgb->assign(static_cast<size_t>(width) * height * 3, 0);
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, windowFbo);
  // Rows are packed without padding. At width 5 a row is 15 bytes; the default alignment of 4
  // would pad it to 16 and run past the end of rows.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  while (gl.GetError() != GL_NO_ERROR) {
  }  // errors of earlier calls are not this read's
  gl.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  // GL rows run bottom to top; images are written top row first.
  const size_t stride = static_cast<size_t>(width) * 3;
  // With height 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + (height - 1 - y) * stride, stride, rgb->data() + y * stride);
  return gl.GetError() == GL_NO_ERROR;
}

}  // namespace

// The order is fixed: display, API, config, context made current, GL functions, version check,
// then the framebuffer, which needs the loaded functions.
bool openEglDisplay(const DisplayRequest& request, DisplayInfo* info, std::string* error, DisplayBackend* backend) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) eglDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (eglDisplay == EGL_NO_DISPLAY) {
    *error = "headless rendering needs EGL with Mesa's surfaceless platform, which is not available";
    return false;
  }
  EGLint major = 0, minor = 0;
  // The bound API is per thread and starts as OpenGL ES, so without eglBindAPI the context created
  // below would not be a desktop OpenGL one.
  if (!eglInitialize(eglDisplay, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
    *error = "EGL could not be initialised for OpenGL";
    return false;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(eglDisplay, configAttribs, &config, 1, &count);
  // When nothing matches, count stays 0 and the context is requested without a config, which it
  // can do without since it never draws to an EGL surface.
  eglConfig = count ? config : EGL_NO_CONFIG_KHR;
  EGLContext context = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, kContextAttribs);
  mainContext = context;
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    *error = "no OpenGL 4.2 compatibility context could be created through EGL";
    return false;
  }
  std::string missing;
  if (!loadGlFunctions(eglProc, &missing)) {
    *error = "the OpenGL driver lacks " + missing;
    return false;
  }
  if (!checkGlVersion(info, error)) return false;

  // The offscreen "window": one RGBA8 colour renderbuffer of the requested size.
  GLuint renderbuffer = 0;
  // A context made current without a surface has no usable default framebuffer, so this object
  // takes the place of framebuffer 0.
  gl.GenFramebuffers(1, &windowFbo);
  gl.GenRenderbuffers(1, &renderbuffer);
  gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, request.width, request.height);
  gl.BindFramebuffer(GL_FRAMEBUFFER, windowFbo);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *error = "the headless window framebuffer of " + std::to_string(request.width) + "x" +
             std::to_string(request.height) + " is incomplete";
    return false;
  }
  const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
  gl.DrawBuffers(1, &drawBuffer);
  gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
  // The initial viewport takes its size from the surface; with none it is empty and drawing would
  // leave no pixels.
  gl.Viewport(0, 0, request.width, request.height);

  info->width = request.width;
  info->height = request.height;
  info->windowFramebuffer = windowFbo;
  info->windowRenderbuffer = renderbuffer;
  *backend = {swapHeadless, pumpHeadless, escapeHeadless, readHeadless, restoreHeadless,
              nullptr,      nullptr,      shareHeadless,  bindHeadless, bindMainHeadless};
  return true;
}

}  // namespace platform
