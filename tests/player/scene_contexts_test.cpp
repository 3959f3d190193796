// Headless GL test of the scene contexts: a later scene's frames drawn in
// its own context, at scale 1 (through the copy of the window) and at a
// render scale below 1 set while that context is current, are the frames
// the main context draws, byte for byte.
#include "player/scene_contexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness/gl_harness.h"
#include "platform/display.h"
#include "player/player.h"
#include "player/render_scale.h"
#include "player/timeline.h"

using namespace player;

namespace {

// The window image of the frame at `beat` drawn in the context of its
// scene (or in the main one without `scenes`), read in the main context.
std::vector<uint8_t> frameAt(PlayerState& state, SceneContexts* scenes, float beat) {
  if (scenes) scenes->use(state, findSection(beat));
  EXPECT_TRUE(drawBeat(state, beat));
  presentFrame(state);
  if (scenes) scenes->use(state, 0);
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(platform::readWindowPixels(state.clientWidth, state.clientHeight, &rgb));
  return rgb;
}

TEST(SceneContexts, LaterSceneFramesEqualTheMainContextsAtEveryScale) {
  TESTGL_REQUIRE_CONTEXT();
  PlayerState& state = testgl::startedPlayer();
  state.beatsPerSecond = kSongTempo / 60.0f;
  constexpr float kBeat = 150.0f;  // the morph hall
  SceneContexts scenes;
  ASSERT_TRUE(scenes.start(state, kBeat));
  std::string error;
  for (float scale : {1.0f, 0.5f}) {
    int width = 0, height = 0;
    renderSizeFor(state.clientWidth, state.clientHeight, scale, &width, &height);
    // The size is set while the scene's context is current, as the frame
    // loop may do; the main context must then follow it.
    scenes.use(state, findSection(kBeat));
    ASSERT_TRUE(applyRenderSize(state, width, height, &error)) << error;
    const std::vector<uint8_t> inScene = frameAt(state, &scenes, kBeat);
    // Another frame of the scene in between, so that a main context that drew
    // nothing would show it.
    frameAt(state, &scenes, kBeat - 10.0f);
    const std::vector<uint8_t> inMain = frameAt(state, nullptr, kBeat);
    ASSERT_EQ(inScene.size(), inMain.size());
    EXPECT_TRUE(inScene == inMain) << "scale " << scale;
    // Not a blank window either way.
    int lit = 0;
    for (uint8_t v : inMain) lit += v > 16;
    EXPECT_GT(lit, static_cast<int>(inMain.size()) / 4) << "scale " << scale;
  }
  scenes.stop();
  ASSERT_TRUE(applyRenderSize(state, state.clientWidth, state.clientHeight, &error)) << error;
}

}  // namespace
