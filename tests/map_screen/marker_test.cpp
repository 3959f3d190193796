// The screen's travelling marker on the material text: where the progress
// puts the dot, and the pulse of every 4 beats (the dot brightest and the
// dashed ring largest and faintest just before the saw wraps).
#include <gtest/gtest.h>

#include <cmath>

#include "player/project_tables.h"
#include "shaders/string_table_names.h"
#include "tests/support/scene_probe.h"

namespace {

// Prelude, defines, libraries, drone, font, field, bump; the material text
// follows, optionally after a prefix.
std::vector<std::string> markerTexts(const std::string& prefix = "") {
  std::vector<std::string> texts = testgl::programTexts(player::kMapScreenSceneProgram, shaders::kTextMapScreenBump);
  if (!prefix.empty()) texts.push_back(prefix);
  texts.push_back(testgl::entry(shaders::kTextMapScreenMaterials));
  return texts;
}

float gProgress = 0.0f;
void setMarker(const testgl::Program& program) {
  testgl::setUniform(program, "uMapMarkerProgress", {gProgress});
  testgl::setUniform(program, "uBeats", {274.0f});  // half-way through a pulse: ring radius 0.105
}

// Orange the marker layer adds at the dot's centre, per unit of RGB(255, 64, 0):
// dot coverage 1, brightness 0.2 + 0.8 s, centre boost 1 + 5 * 0.05 / 0.08.
float centreGain(float s) { return 4.0f * (0.2f + 0.8f * s) * (1.0f + 5.0f * 0.05f / 0.08f); }

TEST(MapMarker, ProgressPlacesTheDotOnItsTrack) {
  SCENE_REQUIRE_GL();
  // Points 0: centre; 1-4: 0.045 from it (inside the dot of radius 0.05);
  // 5-8: 0.06 from it (outside the dot and inside the ring of radius 0.105).
  const std::string body =
      "uniform vec2 uCentre;\n"
      "const vec2 kOffset[9] = vec2[](vec2(0.0), vec2(0.045, 0.0), vec2(-0.045, 0.0), vec2(0.0, 0.045),\n"
      "    vec2(0.0, -0.045), vec2(0.06, 0.0), vec2(-0.06, 0.0), vec2(0.0, 0.06), vec2(0.0, -0.06));\n"
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  vec3 c = vec3(0.0);\n"
      "  BlendMarker(c, uCentre + kOffset[i]);\n"
      "  a = vec4(c, 0.0);\n"
      "  b = vec4(0.0);\n"
      "}\n";
  struct Case {
    float progress;
    float x, y;  // where the dot must sit
  } cases[] = {{0.0f, 1.2f, 0.9f}, {0.5f, 0.6f, 0.9f}, {1.0f, 0.0f, 0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("progress " + std::to_string(c.progress));
    gProgress = c.progress;
    static float centre[2];
    centre[0] = c.x;
    centre[1] = c.y;
    const auto results = sceneprobe::runProbe(markerTexts(), body, 9, [](const testgl::Program& program) {
      setMarker(program);
      testgl::setUniform(program, "uCentre", {centre[0], centre[1]});
    });
    ASSERT_EQ(results.size(), 9u);
    const float gain = centreGain(0.5f);
    EXPECT_NEAR(results[0].a[0], gain, 1e-4f * gain);
    EXPECT_NEAR(results[0].a[1], gain * 64.0f / 255.0f, 1e-4f * gain);
    EXPECT_EQ(results[0].a[2], 0.0f);
    for (int i = 1; i <= 4; ++i) EXPECT_GT(results[i].a[0], 1.0f) << "inside the dot, point " << i;
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(results[i].a[0], 0.0f) << "outside the dot, point " << i;
  }
}

TEST(MapMarker, PulsesEveryFourBeats) {
  SCENE_REQUIRE_GL();
  // Pixel i draws beat 272 + i / 8 (two pulse periods), with the material
  // text reading that beat. a.x: the dot's centre; b: the ring's brightest
  // value along 16 spokes out from the dot, and the radius where it lies.
  constexpr int kSamples = 64;
  const std::string prefix = "float gBeats = 0.0;\n#define uBeats gBeats\n";
  const std::string body =
      "void probe(int i, out vec4 a, out vec4 b) {\n"
      "  gBeats = 272.0 + float(i) / 8.0;\n"
      "  vec2 centre = vec2(1.2, 0.9);\n"
      "  vec3 c = vec3(0.0);\n"
      "  BlendMarker(c, centre);\n"
      "  a = vec4(c.r, 0.0, 0.0, 0.0);\n"
      "  b = vec4(0.0);\n"
      "  for (int k = 0; k < 16; ++k) {\n"
      "    vec2 spoke = vec2(cos(float(k) * PI / 8.0), sin(float(k) * PI / 8.0));\n"
      "    for (float r = 0.06; r < 0.16; r += 0.0005) {\n"
      "      vec3 ring = vec3(0.0);\n"
      "      BlendMarker(ring, centre + r * spoke);\n"
      "      if (ring.r > b.x) b = vec4(ring.r, r, 0.0, 0.0);\n"
      "    }\n"
      "  }\n"
      "}\n";
  gProgress = 0.0f;
  const auto results = sceneprobe::runProbe(markerTexts(prefix), body, kSamples, setMarker);
  ASSERT_EQ(results.size(), static_cast<size_t>(kSamples));
  for (int period = 0; period < 2; ++period) {
    const int first = period * 32, last = first + 31;  // beats 272 + 4 * period .. + 3.875
    SCOPED_TRACE("period starting at beat " + std::to_string(272 + 4 * period));
    for (int i = first; i <= last; ++i) {
      const float s = static_cast<float>(i - first) / 32.0f;
      EXPECT_NEAR(results[i].a[0], centreGain(s), 1e-4f * centreGain(1.0f)) << "sample " << i;
      // The ring's dashes lie on radius 0.07 + 0.07 s, fully covered, at
      // brightness 4 (1 - s)(0.2 + 0.8 s).
      EXPECT_NEAR(results[i].b[1], 0.07f + 0.07f * s, 0.0026f) << "sample " << i;
      EXPECT_NEAR(results[i].b[0], 4.0f * (1.0f - s) * (0.2f + 0.8f * s), 1e-4f) << "sample " << i;
    }
    int brightest = first, largest = first, faintest = first;
    for (int i = first; i <= last; ++i) {
      if (results[i].a[0] > results[brightest].a[0]) brightest = i;
      if (results[i].b[1] > results[largest].b[1]) largest = i;
      if (results[i].b[0] < results[faintest].b[0]) faintest = i;
    }
    EXPECT_EQ(brightest, last) << "the dot peaks just before the wrap";
    EXPECT_EQ(largest, last) << "the ring is largest there";
    EXPECT_EQ(faintest, last) << "and faintest";
    if (period == 0) {
      EXPECT_LT(results[last + 1].a[0], results[last].a[0] / 4.0f) << "the wrap drops the pulse";
    }
  }
}

}  // namespace
