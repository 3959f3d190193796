/*
 * Draws the precalculated textures on their own, without any scene, and reads them back as floats.
 * prepareSheetPasses() builds the programs and targets and has to succeed before runSheetPasses()
 * draws into them; readTexture() can then fetch the results. Both pass loops pick their passes
 * from section 0's list with drawsSheet(), so what is built is also what is run.
 */
#include "player/sheet_precalc.h"

#include <chrono>

#include "platform/gl_api.h"
#include "platform/signal_cleanup.h"
#include "player/animation.h"
#include "player/programs.h"
#include "player/project_tables.h"
#include "player/render_targets.h"

namespace player {

using namespace platform;

const std::vector<SheetTexture> kSheetTextures = {
    {kNoiseSheetTexture, "noise_sheet", true},
    {kLensDirtTexture, "lens_dirt", false},
    {2, "drone_logo", true},
    {3, "hull_stripes", true},
    {4, "circular_emblem", true},
    {5, "sign_panel", true},
    {kScratchVectorTexture, "scratch_vector", true},
    {7, "cyan_contours", true},
    {8, "panel_lines", true},
    {9, "hull_bands", true},
    {10, "hull_bands_dark_bump", true},
    {kMapSheetTexture, "map_interface_credits", true},
    {12, "ring_emblem", true},
    {13, "plaque", true},
    {14, "planet_stars", true},
};

namespace {

constexpr int kSection = 0;

// Target 0 is the frame and not a row of the target table, so it is ruled out before the lookup.
bool drawsSheet(const PassRecord& pass) { return pass.target >= 1 && renderTarget(pass.target).precalc; }

}  // namespace

bool prepareSheetPasses(PlayerState& state, bool* linked, std::string* error) {
  const int list = kSectionPassList[kSection];
  *linked = true;
  for (int i = 1; i <= kPassList[list]; ++i) {
    const PassRecord& pass = kPassTable[kPassList[list + i]];
    // buildProgram() stands left of the && so that the remaining programs are still built after
    // one has failed.
    if (drawsSheet(pass)) *linked = buildProgram(state, pass.program) && *linked;
  }
  return createRenderTargets(state, error);
}

void runSheetPasses(PlayerState& state, std::vector<SheetPassTime>* times) {
  const int list = kSectionPassList[kSection];
  const int count = kPassList[list];
  // The track position is beat 0 relative to the section's start, matching the zero seconds and
  // beats given to each pass below.
  evaluateSectionTracks(state, kSection, 0.0f - kSectionBeats[kSection][0]);
  buildFrustum(state, state.clientWidth, state.clientHeight);
  platform::testSignalPoint("precalc");
  for (int i = 1; i <= count; ++i) {
    const int passIndex = kPassList[list + i];
    const PassRecord& pass = kPassTable[passIndex];
    if (!drawsSheet(pass)) continue;
    const auto start = std::chrono::steady_clock::now();
    executePass(state, passIndex, kSection, PassRunMode::Precalc, 0.0f, 0.0f);
    // GL calls may return before the drawing is done; without this the time would cover little
    // more than handing over the commands.
    gl.Finish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    SheetPassTime t{passIndex, pass.program, pass.target, 0, 0, spent.count()};
    targetSize(state, pass.target, &t.width, &t.height);
    // The passes are run even when the caller wants no times.
    if (times) times->push_back(t);
  }
}

std::vector<float> readTexture(const PlayerState& state, int texture, int* width, int* height) {
  gl.BindTexture(GL_TEXTURE_2D, state.textures[texture]);
  GLint w = 0, h = 0;
  gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  // Four floats per pixel: a 1024 x 1024 texture gives 4,194,304 floats, or 16 MiB. The cast comes
  // first so that the product is formed in size_t and not in int.
  std::vector<float> rgba(static_cast<size_t>(w) * h * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
  *width = w;
  *height = h;
  return rgba;
}

}  // namespace player
