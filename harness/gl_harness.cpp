/*
 * Gives GL tests a shared context and the steps of an offscreen draw. A test calls ensureContext
 * first, builds a program from string-table texts with compileProgram, makes a target, sets
 * uniforms, draws, and reads the floats back. The context belongs to the player's state, so
 * startedPlayer runs on the same one. Programs, targets and textures are handed to the caller, who
 * deletes them.
 */
#include "harness/gl_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/player.h"
#include "player/programs.h"
#include "shaders/string_table.h"

namespace testgl {

using namespace platform;

namespace {

// Both flags are false until the first attempt. After it exactly one is true, so a failed opening
// is remembered and not tried again by each test.
bool opened = false;
bool failed = false;
std::string failReason;

}  // namespace

// The window size counts only in the call that makes the attempt; later calls return the stored
// result whatever size they ask for.
bool ensureContext(std::string* reason, int windowWidth, int windowHeight) {
  if (!opened && !failed) {
    opened = player::openPlayerDisplay(player::playerState(), {DisplayMode::Headless, windowWidth, windowHeight},
                                       &failReason);
    failed = !opened;
    const char* require = std::getenv("DEMO_REQUIRE_GL");
    if (failed && require && std::string(require) == "1") {
      std::fprintf(stderr, "DEMO_REQUIRE_GL=1 and no GL context: %s\n", failReason.c_str());
      // _Exit runs no exit handlers and need not flush streams, so the message is flushed by hand
      // first.
      std::fflush(stderr);
      std::_Exit(1);
    }
  }
  if (reason) *reason = failReason;
  return opened;
}

std::string entry(int index) { return shaders::kStringTable[index]; }

std::vector<std::string> entries(const std::vector<int>& indexes) {
  std::vector<std::string> texts;
  for (int i : indexes) texts.push_back(entry(i));
  return texts;
}

// The comparison follows the push, so the matching text is included. For slots 4, 7, 9, `through`
// 7 gives 4 and 7, while programTextsBefore with 7 gives only 4. If the entry is absent, both
// print a message and return the whole list, so the test carries on with the full program.
std::vector<std::string> programTexts(int program, int through) {
  std::vector<std::string> texts;
  for (int index : player::programTexts(program)) {
    texts.push_back(entry(index));
    if (index == through) return texts;
  }
  if (through >= 0) std::fprintf(stderr, "programTexts: program %d has no entry %d\n", program, through);
  return texts;
}

std::vector<std::string> programTextsBefore(int program, int before) {
  std::vector<std::string> texts;
  for (int index : player::programTexts(program)) {
    if (index == before) return texts;
    texts.push_back(entry(index));
  }
  std::fprintf(stderr, "programTextsBefore: program %d has no entry %d\n", program, before);
  return texts;
}

Program compileProgram(const std::vector<std::string>& texts) {
  // The pointers refer to the strings in `texts`, which must stay unchanged until the GL call has
  // copied them.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  Program program;
  // Compiles and links in one call. Compile errors end up in the program's log as well, so
  // checking the link status covers both.
  program.handle = gl.CreateShaderProgramv(GL_FRAGMENT_SHADER, static_cast<GLsizei>(pointers.size()), pointers.data());
  GLint status = 0;
  gl.GetProgramiv(program.handle, GL_LINK_STATUS, &status);
  program.linked = status != 0;
  if (!program.linked) {
    GLint length = 0;
    gl.GetProgramiv(program.handle, GL_INFO_LOG_LENGTH, &length);
    if (length > 1) {
      program.log.resize(length);
      gl.GetProgramInfoLog(program.handle, length, nullptr, program.log.data());
      // The reported length includes the terminating zero, which the string must not keep.
      program.log.resize(length - 1);
    }
  }
  return program;
}

// `outputs` may be at most 3, the size of the texture array. The new framebuffer and the last
// texture stay bound on return.
Target makeTarget(int width, int height, int outputs) {
  Target target;
  target.width = width;
  target.height = height;
  target.outputs = outputs;
  gl.GenFramebuffers(1, &target.framebuffer);
  gl.GenTextures(outputs, target.textures);
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  for (int k = 0; k < outputs; ++k) {
    gl.BindTexture(GL_TEXTURE_2D, target.textures[k]);
    // The null pointer allocates storage without filling it, so the contents are undefined until
    // something is drawn.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + k, GL_TEXTURE_2D, target.textures[k], 0);
  }
  return target;
}

// `rgba` must hold width * height * 4 floats, because GL reads that many through the bare pointer:
// 32 for a 4 by 2 texture.
unsigned makeTexture(int width, int height, const std::vector<float>& rgba, bool repeat) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return texture;
}

// `inputs` must not contain a texture of the target itself, since sampling a texture while drawing
// into it is undefined.
void draw(const Program& program, const Target& target, const std::vector<unsigned>& inputs) {
  static const GLenum attachments[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2};
  gl.UseProgram(program.handle);
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl.DrawBuffers(target.outputs, attachments);
  gl.Viewport(0, 0, target.width, target.height);
  // A uniform the program lacks has location -1, which GL ignores, so probes need not declare
  // uResolution or uImages.
  gl.Uniform2f(gl.GetUniformLocation(program.handle, "uResolution"), static_cast<float>(target.width),
               static_cast<float>(target.height));
  for (size_t k = 0; k < inputs.size(); ++k) {
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(k));
    gl.BindTexture(GL_TEXTURE_2D, inputs[k]);
    const std::string name = "uImages[" + std::to_string(k) + "]";
    gl.Uniform1i(gl.GetUniformLocation(program.handle, name.c_str()), static_cast<GLint>(k));
  }
  // Goes back to unit 0 so that later binds in makeTexture and readTarget do not replace an input
  // on a higher unit.
  gl.ActiveTexture(GL_TEXTURE0);
  // The program has no vertex shader, so the fixed-function stage places the corners; they cover
  // the viewport as long as its matrices are the identity.
  gl.Recti(-1, -1, 1, 1);
  gl.Finish();
}

// The number of values picks the GL call and must match the uniform's type, or GL raises an error
// and leaves the uniform as it was.
void setUniform(const Program& program, const char* name, std::vector<float> values) {
  gl.UseProgram(program.handle);
  const GLint location = gl.GetUniformLocation(program.handle, name);
  switch (values.size()) {
    case 1:
      gl.Uniform1fv(location, 1, values.data());
      break;
    case 2:
      gl.Uniform2fv(location, 1, values.data());
      break;
    case 3:
      gl.Uniform3fv(location, 1, values.data());
      break;
    default:
      // Zero values, or more than four, also land here: an empty list becomes four zeros and extra
      // values are cut off. The vector is taken by value so that it can be resized.
      values.resize(4);
      gl.Uniform4fv(location, 1, values.data());
      break;
  }
}

std::vector<float> readTarget(const Target& target, int output) {
  // Four floats per pixel: a 320 by 180 target gives 230400.
  std::vector<float> pixels(static_cast<size_t>(target.width) * target.height * 4);
  gl.BindTexture(GL_TEXTURE_2D, target.textures[output]);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
  return pixels;
}

bool glslangCheck(const std::string& source, std::string* log) {
  char path[] = "/tmp/demo-glslang-XXXXXX.frag";
  // The 5 is the length of ".frag", which has to survive because glslangValidator takes the shader
  // stage from the file extension.
  const int fd = mkstemps(path, 5);
  if (fd < 0) {
    *log = "cannot create a temporary file";
    return false;
  }
  // A short write counts as a failure, since the validator would otherwise judge a truncated
  // source.
  if (write(fd, source.data(), source.size()) != static_cast<ssize_t>(source.size())) {
    close(fd);
    unlink(path);
    *log = "cannot write a temporary file";
    return false;
  }
  close(fd);
  // popen captures only standard output, so error output is merged into it to reach the log.
  const std::string command = std::string("glslangValidator ") + path + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t n = 0;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // pclose waits for the validator to end, so the file can be removed after it. A pipe that did
  // not open gives -1, and a missing tool gives the shell's nonzero status; both count as a failed
  // check.
  const int status = pipe ? pclose(pipe) : -1;
  unlink(path);
  *log = output;
  return status == 0;
}

// Aborts when there is no context, so tests should use TESTGL_REQUIRE_CONTEXT first if they want
// to skip instead. Callers share one state, and changes made by one test are seen by the next.
player::PlayerState& startedPlayer() {
  static bool started = false;
  player::PlayerState& state = player::playerState();
  if (!started) {
    started = true;
    std::string error;
    if (!ensureContext(&error)) {
      std::fprintf(stderr, "startedPlayer: %s\n", error.c_str());
      std::abort();
    }
    player::runStartUp(state, false);
  }
  return state;
}

}  // namespace testgl
