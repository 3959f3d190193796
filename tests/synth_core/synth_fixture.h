// Test fixture: assembles a small patch source, starts the engine on it and
// steps samples the way the render loop does. Frees everything afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "synth/aligned_alloc.h"
#include "synth/graph_builder.h"
#include "synth/numeric_mode.h"
#include "synth/render_thread.h"
#include "synth/synth_init.h"
#include "tools/patch_asm/patch_assembler.h"

namespace synth {

class SynthFixture : public ::testing::Test {
 protected:
  void TearDown() override { synthShutdown(); }

  // Assembles the source; on an assembler error the test fails.
  void assemble(const std::string& source) {
    patch_ = patch_asm::assemblePatch(source);
    ASSERT_TRUE(patch_.errors.empty()) << patch_asm::formatErrors("fixture", patch_.errors);
    graph_ = {patch_.words.data(), static_cast<uint32_t>(patch_.words.size()), patch_.constBase, patch_.stereoBase};
  }
  void load(const std::string& source, SongBlock* song = nullptr) {
    assemble(source);
    ASSERT_EQ(synthInit(graph_, song), "");
  }
  uint32_t word(const std::string& name) const {
    for (const auto& [n, w] : patch_.nodeWords) {
      if (n == name) return w;
    }
    ADD_FAILURE() << "no node " << name;
    return 0;
  }
  SynthNode* node(const std::string& name) const { return nodeTable[word(name)]; }
  // One frame of the render loop (its output is not kept).
  void step() {
    float frame[2];
    renderFrame(frame);
  }

  patch_asm::AssembledPatch patch_;
  PatchGraph graph_{};
};

}  // namespace synth
