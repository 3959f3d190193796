/*
 * Evaluates a GLSL function named probe for many cases in one draw and returns its results as
 * floats. A generated main calls probe with the case number, one pixel per case, and the
 * gl_harness functions compile, draw and read back. The texts and body must define probe and
 * declare the outColor outputs.
 */
#include "harness/glsl_probe.h"

#include "platform/gl_api.h"

namespace testgl {

using namespace platform;

std::vector<std::vector<float>> runProbe(const std::vector<std::string>& texts, const std::string& body, int count,
                                         int outputs, const ProbeSetup& setup, std::string* log) {
  // Up to 256 cases in one row, more in rows of 64.
  const int width = count <= 256 ? count : 64;
  // 300 cases give 64 by 5 pixels; the 20 spare ones are cut off after the read-back. Pixel (2, 1)
  // is case 66.
  const int height = (count + width - 1) / width;
  std::string call = "probe(int(gl_FragCoord.x) + int(gl_FragCoord.y) * " + std::to_string(width);
  if (outputs == 1) {
    call = "outColor0 = " + call + ");";
  } else {
    // One output is probe's return value; several are passed to it as further arguments.
    for (int k = 0; k < outputs; ++k) call += ", outColor" + std::to_string(k);
    call += ");";
  }
  std::vector<std::string> all = texts;
  all.push_back(body);
  all.push_back("\nvoid main() {\n  " + call + "\n}\n");
  Program program = compileProgram(all);
  if (!program.linked) {
    if (log != nullptr) *log = program.log;
    return {};
  }
  Target target = makeTarget(width, height, outputs);
  gl.UseProgram(program.handle);
  // The program is already current, so the callback may set uniforms directly.
  if (setup) setup(program);
  draw(program, target);
  std::vector<std::vector<float>> images;
  for (int k = 0; k < outputs; ++k) {
    images.push_back(readTarget(target, k));
    images.back().resize(static_cast<size_t>(count) * 4);
  }
  gl.DeleteProgram(program.handle);
  gl.DeleteFramebuffers(1, &target.framebuffer);
  gl.DeleteTextures(outputs, target.textures);
  return images;
}

}  // namespace testgl
