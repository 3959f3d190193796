// The whole post chain of pass list 0 at 320x180 on a synthetic scene: every
// window-sized and pyramid target after the scene target holds finite values only.
#include <cmath>

#include "platform/gl_api.h"
#include "player/render_targets.h"
#include "tests/post/post_gl.h"

namespace posttest {
namespace {

using namespace platform;

TEST(PostChain, PassListZeroLeavesNoNaNOrInfinity) {
  std::string reason;
  if (!testgl::ensureContext(&reason, 320, 180)) GTEST_SKIP() << reason;
  player::PlayerState& state = player::playerState();
  std::string failures;
  ASSERT_TRUE(prepareChain(state, &failures)) << "not linked:" << failures;
  for (float beats : {20.0f, 426.0f}) {
    runPasses(state, 13, 55, beats);
    gl.Finish();
    for (int target = player::kSceneTarget + 1; target <= player::kRenderTargetCount; ++target) {
      int width = 0, height = 0;
      player::targetSize(state, target, &width, &height);
      std::vector<float> texels(static_cast<size_t>(width) * height * 4);
      gl.BindTexture(GL_TEXTURE_2D, state.textures[player::firstTexture(target)]);
      gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
      gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
      int bad = 0;
      for (float v : texels) bad += std::isfinite(v) ? 0 : 1;
      EXPECT_EQ(bad, 0) << "target " << target << " (" << width << "x" << height << ") at beat " << beats;
    }
  }
}

}  // namespace
}  // namespace posttest
