// Headless GL tests of the start-up: every program builds with the driver and
// with glslangValidator, the loading screen matches its formula, and a pass
// delivers its standard, input and constant uniforms as stated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "harness/gl_harness.h"
#include "platform/display.h"
#include "platform/gl_api.h"
#include "player/loading_screen.h"
#include "player/program_builds.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "player/render_targets.h"

using namespace platform;
using namespace player;

namespace {

#define REQUIRE_GL() TESTGL_REQUIRE_CONTEXT()

// The loading screen's value at pixel centre (x + 0.5, y + 0.5), clamped to 0..1.
float loadingFormula(float progress, int x, int y, int width, int height) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float tx = (2.0f * px - width) / height, ty = (2.0f * py - height) / height;
  const float qx = std::fabs(tx) - 0.99f, qy = std::fabs(ty) - 0.1f;
  const float d = std::max(qx, qy);
  float o = (tx - 2.0f * progress + 1.0f <= 0.0f && d + 0.01f <= 0.0f) ? 1.0f : 0.0f;
  o += std::fabs(d) <= 0.005f ? 1.0f : 0.0f;
  return std::min(o, 1.0f);
}

// Output of the probe program, chosen by uProbe: the standard uniforms, the
// pass constant, or texel (0, 0) of input k.
const char* kProbeMain = R"(
uniform int uProbe;
uniform float uBloom;
void main()
{
    vec4 r = vec4(0.0);
    if (uProbe == 0) r = vec4(uResolution, uSeconds, uBeats);
    else if (uProbe == 1) r = vec4(uBloom);
    else if (uProbe == 2) r = texelFetch(uImages[0], ivec2(0), 0);
    else if (uProbe == 3) r = texelFetch(uImages[1], ivec2(0), 0);
    else if (uProbe == 4) r = texelFetch(uImages[2], ivec2(0), 0);
    else if (uProbe == 5) r = texelFetch(uImages[3], ivec2(0), 0);
    else if (uProbe == 6) r = texelFetch(uImages[4], ivec2(0), 0);
    else if (uProbe == 7) r = texelFetch(uImages[5], ivec2(0), 0);
    else if (uProbe == 8) r = texelFetch(uImages[6], ivec2(0), 0);
    else if (uProbe == 9) r = texelFetch(uImages[7], ivec2(0), 0);
    else if (uProbe == 10) r = vec4(uResolution == vec2(320.0, 180.0) ? 1.0 : 0.0, 0.0, 0.0, 1.0);
    outColor0 = r;
}
)";

std::string probePrelude() {
  return "#version 420\n"
         "layout(location = 0) out vec4 outColor0;\n"
         "uniform vec2 uResolution;\nuniform float uSeconds;\nuniform float uBeats;\n"
         "uniform sampler2D uImages[14];\n";
}

}  // namespace

TEST(GlStartUp, EveryProgramBuildsWithTheDriverAndGlslang) {
  REQUIRE_GL();
  PlayerState& state = testgl::startedPlayer();
  for (int p = 0; p < kProgramCount; ++p) {
    GLint linked = 0;
    gl.GetProgramiv(state.programs[p], GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked) << "program " << p << " does not link with the driver";
    std::string log;
    EXPECT_TRUE(testgl::glslangCheck(programSource(p), &log)) << "program " << p << ":\n" << log;
  }
}

TEST(GlStartUp, LoadingScreenMatchesItsFormula) {
  REQUIRE_GL();
  PlayerState& state = testgl::startedPlayer();
  const int w = state.clientWidth, h = state.clientHeight;
  for (float progress : {0.0f, 0.5f, 1.275f}) {
    state.loadingProgress = progress;
    drawLoadingScreen(state, 0.25f);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(readWindowPixels(w, h, &rgb));
    int mismatches = 0, lit = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Rows of the image run top to bottom; the formula's y from the bottom.
        const float expected = loadingFormula(progress, x, h - 1 - y, w, h);
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        mismatches += (p[0] > 127) != (expected > 0.5f) || p[0] != p[1] || p[1] != p[2];
        lit += p[0] > 127;
      }
    // Pixels on an exact boundary may round either way.
    EXPECT_LE(mismatches, w * h / 1000) << "progress " << progress;
    if (progress == 0.0f) {
      EXPECT_LT(lit, w * h / 20) << "only the frame at progress 0";
    }
    if (progress > 1.0f) {
      EXPECT_GT(lit, w * h / 25) << "a full bar";
    }
  }
}

TEST(GlStartUp, PassDeliversStandardInputAndConstantUniforms) {
  REQUIRE_GL();
  PlayerState& state = testgl::startedPlayer();
  testgl::Program probe = testgl::compileProgram({probePrelude(), kProbeMain});
  ASSERT_TRUE(probe.linked) << probe.log;

  // Fill the eight inputs of pass 54 (the bloom composite: the image, six
  // bloom levels and the lens dirt) with distinct colours, through the
  // one-texture targets that own them.
  const PassInputRecord& inputs = kPassInputs[54];
  ASSERT_EQ(inputs.count, 8);
  for (int k = 0; k < 8; ++k) {
    int target = 1;
    while (firstTexture(target + 1) <= inputs.textures[k][0]) ++target;
    ASSERT_EQ(renderTarget(target).drawBuffers, 1) << "uImages[" << k << "]";
    gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[target]);
    gl.ClearColor(k + 1.0f, 0.5f, -2.0f, 10.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  const unsigned saved = state.programs[kBloomCompositeProgram];
  state.programs[kBloomCompositeProgram] = probe.handle;
  const GLint probeLocation = gl.GetUniformLocation(probe.handle, "uProbe");
  std::vector<float> out(4);
  auto runProbe = [&](int value) {
    gl.UseProgram(probe.handle);
    gl.Uniform1i(probeLocation, value);
    executePass(state, 54, 0, PassRunMode::Frame, 12.5f, 21.875f);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, state.framebuffers[kPassTable[54].target]);
    gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, out.data());
  };
  runProbe(0);
  EXPECT_EQ(out[0], 320.0f);
  EXPECT_EQ(out[1], 180.0f);
  EXPECT_EQ(out[2], 12.5f);
  EXPECT_EQ(out[3], 21.875f);
  runProbe(1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  for (int k = 0; k < 8; ++k) {
    runProbe(2 + k);
    EXPECT_EQ(out[0], k + 1.0f) << "uImages[" << k << "]";
    EXPECT_EQ(out[2], -2.0f) << "uImages[" << k << "]";
  }
  state.programs[kBloomCompositeProgram] = saved;
  // Target 2 is a sheet: draw it again for the tests that read it.
  executePass(state, 1, 0, PassRunMode::Precalc, 0.0f, 0.0f);

  // The window pass takes the client size and its viewport.
  const unsigned savedGrade = state.programs[kFinalGradeProgram];
  state.programs[kFinalGradeProgram] = probe.handle;
  gl.UseProgram(probe.handle);
  gl.Uniform1i(probeLocation, 10);
  executePass(state, 55, 0, PassRunMode::Frame, 0.0f, 0.0f);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(readWindowPixels(state.clientWidth, state.clientHeight, &rgb));
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[rgb.size() - 3], 255);
  state.programs[kFinalGradeProgram] = savedGrade;
}

TEST(GlStartUp, TargetsHaveTheirSizesAndWrapModes) {
  REQUIRE_GL();
  PlayerState& state = testgl::startedPlayer();
  const struct {
    int target;  // its first texture is checked
    GLint wrap, width, height;
  } cases[] = {{1, GL_REPEAT, 4096, 4096},      {2, GL_REPEAT, 320, 180},
               {12, GL_REPEAT, 1024, 1024},     {kSceneTarget, GL_CLAMP_TO_EDGE, 320, 180},
               {17, GL_CLAMP_TO_EDGE, 160, 90}, {kRenderTargetCount, GL_CLAMP_TO_EDGE, 5, 2}};
  for (const auto& c : cases) {
    const int texture = firstTexture(c.target);
    gl.BindTexture(GL_TEXTURE_2D, state.textures[texture]);
    GLint s = 0, t = 0, w = 0, h = 0;
    gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    gl.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(s, c.wrap) << "texture " << texture;
    EXPECT_EQ(t, c.wrap) << "texture " << texture;
    EXPECT_EQ(w, c.width) << "texture " << texture;
    EXPECT_EQ(h, c.height) << "texture " << texture;
  }
}

// The start-up draws the sheets on worker contexts; drawn again here on the
// main context, every texel must come out the same (the small sheets; the
// 2048 and 4096 squares run the same code path).
TEST(GlStartUp, SheetsDrawnByWorkersMatchTheMainContext) {
  REQUIRE_GL();
  PlayerState& state = testgl::startedPlayer();
  auto read = [&](int texture) {
    gl.BindTexture(GL_TEXTURE_2D, state.textures[texture]);
    GLint w = 0, h = 0;
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<float> rgba(static_cast<size_t>(w) * h * 4);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
    return rgba;
  };
  int compared = 0;
  for (int pass : sheetPasses()) {
    const int target = kPassTable[pass].target;
    int w = 0, h = 0;
    targetSize(state, target, &w, &h);
    if (w * h > 1024 * 1024) continue;
    const int first = firstTexture(target);
    std::vector<std::vector<float>> before;
    for (int k = 0; k < renderTarget(target).drawBuffers; ++k) before.push_back(read(first + k));
    executePass(state, pass, 0, PassRunMode::Precalc, 0.0f, 0.0f);
    for (int k = 0; k < renderTarget(target).drawBuffers; ++k) {
      const std::vector<float> after = read(first + k);
      ASSERT_EQ(before[k].size(), after.size());
      EXPECT_EQ(0, std::memcmp(before[k].data(), after.data(), after.size() * sizeof(float)))
          << "pass " << pass << " texture " << first + k;
      ++compared;
    }
  }
  EXPECT_GE(compared, 5);
}
