/*
 * Builds post programs with a fixed define text, makes small float images with a CPU sampler to
 * compare against GPU results, and runs stretches of the post chain on a synthetic scene.
 * prepareChain has to come before runPasses: it leaves the programs, targets, sheets and scene
 * image in the PlayerState that the passes then work on. The single-program path is separate:
 * buildPost makes a program, upload turns an Image into an input texture, and run draws and reads
 * back another Image. Both paths need a current GL context.
 */
#include "harness/post_fixture.h"

#include <algorithm>
#include <cmath>

#include "platform/gl_api.h"
#include "player/animation.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "player/render_targets.h"
#include "player/show_constants.h"
#include "shaders/string_table_names.h"

namespace posttest {

using namespace platform;

// The synthetic scene below uses the same numbers: it marks one pixel in each 4x4 block as traced
// and puts the sky at distance 100.0.
const char* const kTestDefines = "#define REFL_FACTOR 4\n#define FAR 100.0\n";

namespace {

// Define blocks are recognised by entry number, so one not listed here reaches the program with
// its real text.
bool isDefineBlock(int entry) {
  using namespace shaders;
  return entry == kTextDesertWallDefines || entry == kTextMorphHallDefines || entry == kTextGooSeaDefines ||
         entry == kTextCoreSphereDefines;
}

// A scene of three depths: a near disc, a floor band and sky at FAR, with
// bright spots for the bloom and reflections on every fourth pixel.
const char* const kSyntheticScene = R"(#version 420
uniform vec2 uResolution;
layout(location = 0) out vec4 outColor0;
layout(location = 1) out vec4 outColor1;
layout(location = 2) out vec4 outColor2;
void main()
{
    vec2 uv = gl_FragCoord.xy / uResolution;
    float dist = 100.0;
    vec3 colour = vec3(0.2, 0.3, 0.6) * (1.0 + uv.y);
    if (uv.y < 0.3) { dist = 4.0 + 30.0 * uv.y; colour = vec3(0.6, 0.4, 0.2); }
    if (length(uv - vec2(0.5)) < 0.2) { dist = 3.0 + 10.0 * uv.x; colour = vec3(1.5, 0.8, 0.3); }
    if (length(uv - vec2(0.8, 0.7)) < 0.03) colour = vec3(20.0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    bool traced = p.x % 4 == 0 && p.y % 4 == 0 && dist < 100.0;
    outColor0 = vec4(colour, dist);
    outColor1 = traced ? vec4(0.4, 0.5, 0.6, 3.0 * uv.y) : vec4(0.0);
    outColor2 = vec4(0.0, 1.0, 0.0, clamp(dist / 100.0, 0.0, 1.0));
}
)";

// Replaces the texture's whole storage with a 64x64 float image, whatever size it had, and leaves
// it bound to GL_TEXTURE_2D.
void fillSheet(unsigned texture, const std::function<Rgba(int x, int y)>& texel) {
  const Image image = makeImage(64, 64, texel);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, image.width, image.height, 0, GL_RGBA, GL_FLOAT, image.rgba.data());
}

}  // namespace

// Keeps the table's slot order, since the texts form one shader source and later ones can depend
// on earlier ones.
std::vector<std::string> programTexts(int program) {
  std::vector<std::string> texts;
  const player::ProgramRecord& record = player::kProgramTable[program];
  for (int s = 0; s < record.fragmentCount; ++s) {
    const int e = player::kFragmentSlots[record.firstSlot + s];
    texts.push_back(isDefineBlock(e) ? kTestDefines : testgl::entry(e));
  }
  return texts;
}

testgl::Program buildPost(int program) { return testgl::compileProgram(programTexts(program)); }

// Each texel takes four floats, row by row: with width 4, at(1, 2) starts at float (2 * 4 + 1) * 4
// = 36. The coordinates must lie inside the image.
Rgba Image::at(int x, int y) const {
  const float* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Image makeImage(int width, int height, const std::function<Rgba(int x, int y)>& texel) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.reserve(static_cast<size_t>(width) * height * 4);
  // y is the outer loop, so rows are stored bottom first, the order in which GL takes and returns
  // pixels.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (float c : texel(x, y)) image.rgba.push_back(c);
  return image;
}

unsigned upload(const Image& image) { return testgl::makeTexture(image.width, image.height, image.rgba); }

Rgba bilinear(const Image& image, float u, float v) {
  // Texel centres lie at half-integers. With width 4, u = 0.5 gives x = 1.5, so texels 1 and 2
  // weigh half each.
  const float x = u * image.width - 0.5f, y = v * image.height - 0.5f;
  // floor, not a plain cast: u = 0 gives x = -0.5, which a cast would round to 0 and so make fx
  // negative.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto texel = [&](int xi, int yi) {
    // Clamping repeats the edge texel: at u = 0 the neighbours -1 and 0 both read texel 0.
    return image.at(std::clamp(xi, 0, image.width - 1), std::clamp(yi, 0, image.height - 1));
  };
  const Rgba a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
  Rgba out;
  for (int k = 0; k < 4; ++k) out[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
  return out;
}

// The target lives only for this call and is deleted once its pixels are read; the input textures
// remain the caller's to delete.
Image run(const testgl::Program& program, int width, int height, const std::vector<unsigned>& inputs) {
  const testgl::Target target = testgl::makeTarget(width, height);
  testgl::draw(program, target, inputs);
  Image image;
  image.width = width;
  image.height = height;
  image.rgba = testgl::readTarget(target);
  gl.DeleteTextures(1, target.textures);
  gl.DeleteFramebuffers(1, &target.framebuffer);
  return image;
}

bool prepareChain(player::PlayerState& state, std::string* failures) {
  failures->clear();
  // Carries on after a failed program so that *failures lists every one, each number with a space
  // before it.
  for (int p = player::kReflectionUpsampleProgram; p <= player::kFinalGradeProgram; ++p)
    if (!player::buildProgram(state, p)) *failures += " " + std::to_string(p);
  player::createRenderTargets(state);

  fillSheet(state.textures[player::kNoiseSheetTexture], [](int x, int y) {
    return Rgba{x / 64.0f, y / 64.0f, 0.5f, 0.5f};
  });
  fillSheet(state.textures[player::kLensDirtTexture], [](int x, int y) {
    return Rgba{(x + y) % 9 == 0 ? 1.0f : 0.05f, 0.1f, 0.2f, 1.0f};
  });
  fillSheet(state.textures[player::kScratchVectorTexture], [](int x, int y) {
    return Rgba{0.5f, x / 64.0f, y / 64.0f, 0.3f};
  });
  // Alpha is a checkerboard of 4x4 squares: texel (4, 0) gives 1 + 0, odd, so 1.0; texel (4, 4)
  // gives 1 + 1, even, so 0.0.
  fillSheet(state.textures[player::kMapSheetTexture], [](int x, int y) {
    return Rgba{0.1f, 0.2f, 0.3f, (x / 4 + y / 4) % 2 ? 1.0f : 0.0f};
  });

  const testgl::Program scene = testgl::compileProgram({kSyntheticScene});
  if (!scene.linked) *failures += " synthetic-scene";
  static const GLenum attachments[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2};
  int width = 0, height = 0;
  player::targetSize(state, player::kSceneTarget, &width, &height);
  gl.UseProgram(scene.handle);
  gl.BindFramebuffer(GL_FRAMEBUFFER, state.framebuffers[player::kSceneTarget]);
  // The scene shader writes three outputs, and each needs its own colour attachment enabled to be
  // stored.
  gl.DrawBuffers(3, attachments);
  gl.Viewport(0, 0, width, height);
  gl.Uniform2f(gl.GetUniformLocation(scene.handle, "uResolution"), static_cast<float>(width),
               static_cast<float>(height));
  gl.Recti(-1, -1, 1, 1);
  gl.Finish();

  player::evaluateSectionTracks(state, 0, 0.0f);
  player::buildFrustum(state, state.clientWidth, state.clientHeight);
  return failures->empty();
}

// Both ends are inclusive and each group starts just after the previous one ends, so running the
// groups in order covers passes 13 to 55 once each.
const PassGroup kChainGroups[] = {
    {"reflection upsample and blur", 13, 17},
    {"combine, edges, overlay", 18, 20},
    {"anti-aliasing", 21, 21},
    {"depth of field", 22, 23},
    {"downsample", 24, 29},
    {"bloom blur", 30, 53},
    {"bloom and lens dirt", 54, 54},
    {"final grade", 55, 55},
};
const int kChainGroupCount = sizeof kChainGroups / sizeof kChainGroups[0];

// Beats become seconds through the tempo: at 120 beats per minute, 4 beats would be 4 * 60 / 120 =
// 2 seconds. Passes run in ascending order, lastPass included.
void runPasses(player::PlayerState& state, int firstPass, int lastPass, float beats) {
  const float seconds = beats * 60.0f / player::kSongTempo;
  for (int pass = firstPass; pass <= lastPass; ++pass)
    player::executePass(state, pass, 0, player::PassRunMode::Frame, seconds, beats);
}

}  // namespace posttest
