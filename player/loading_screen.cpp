#include "player/loading_screen.h"

#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/programs.h"

namespace player {

using namespace platform;

// u = (progress, client width, client height, time); the time is not read.
const char* const kLoadingProgramText =
    "#version 420\n"
    "uniform vec4 u;\n"
    "out vec3 o;\n"
    "void main()\n"
    "{\n"
    "    vec2 t = (2.0 * gl_FragCoord.xy - u.yz) / u.z;\n"
    "    vec2 q = abs(t) - vec2(0.99, 0.1);\n"
    "    float d = max(q.x, q.y);\n"
    "    o = vec3(t.x - 2.0 * u.x + 1.0 <= 0.0 && d + 0.01 <= 0.0 ? 1.0 : 0.0);\n"
    "    o += abs(d) <= 0.005 ? 1.0 : 0.0;\n"
    "}\n";

void createLoadingProgram(PlayerState& state) {
  state.loadingProgram = buildProgramFromTexts(&kLoadingProgramText, 1, "the loading screen program", nullptr);
}

void drawLoadingScreen(PlayerState& state, float time) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[0]);
  // Precalculation passes into targets of other sizes may run between two steps.
  gl.Viewport(0, 0, state.clientWidth, state.clientHeight);
  gl.UseProgram(state.loadingProgram);
  gl.Uniform4f(gl.GetUniformLocation(state.loadingProgram, "u"), state.loadingProgress,
               static_cast<float>(state.clientWidth), static_cast<float>(state.clientHeight), time);
  gl.Recti(-1, -1, 1, 1);
  swapWindow();
  endIfUserQuits();
}

void endIfUserQuits() {
  if (pumpMessages() || escapePressed()) exitProcess(0);
}

void holdLoadingScreen(PlayerState& state) {
  const uint32_t t0 = tickCountMs();
  float time = 0.0f;
  for (;;) {
    drawLoadingScreen(state, time);
    // Unsigned difference: a wrap of the tick counter still gives a small elapsed time.
    const float elapsed = static_cast<float>(tickCountMs() - t0) * 0.001f;
    if (!(1.0f > elapsed)) return;
    time = elapsed;
  }
}

void advanceLoading(PlayerState& state) {
  state.loadingProgress = state.loadingProgress + kLoadingStep;
  drawLoadingScreen(state, 1.0f);
}

}  // namespace player
