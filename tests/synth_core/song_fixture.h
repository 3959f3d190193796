// Test fixture for the sequencer, voice manager and render loop: a small patch
// with instrument 0 and a score compiled against it, run block by block.
#pragma once

#include <string>
#include <vector>

#include "synth/render_thread.h"
#include "synth/score/song_compiler.h"
#include "synth/sequencer.h"
#include "synth/song.h"
#include "synth/voice_manager.h"
#include "tests/synth_core/synth_fixture.h"

namespace synth {

// Instrument 0 with one manager (template `tone`, glide input `glide`).
// `{ACTIVITY}` chooses when a voice ends: `gate` ends it at its note-off,
// `1` keeps it sounding until stolen.
inline std::string managerPatch(const std::string& activity, const std::string& glide = "0",
                                const std::string& voices = "8") {
  return R"(
    global root @root = Multiply(master, 1)
    global master = Mix(wake0)
    global wake0 @wake0 = Wake(mixer0, 1)
    global mixer0 @mixer0 = Mix(mgr)
    global mgr = VoiceManager(tone, 0, )" +
         glide + R"(, 0) keys=0..127 voices=)" + voices + R"(
    voice tone = VoiceOutput(vel, 1, )" +
         activity + R"()
    voice vel = VoiceVelocity(1)
    voice gate = VoiceGate(1)
  )";
}

class SongFixture : public SynthFixture {
 protected:
  void loadSong(const std::string& patchSource, const std::string& score) {
    assemble(patchSource);
    song_compiler::CompiledSong compiled = song_compiler::compileSong(score, &graph_);
    ASSERT_TRUE(compiled.errors.empty()) << song_compiler::formatErrors("score", compiled.errors);
    song_.bytes = compiled.bytes;
    ASSERT_EQ(synthInit(graph_, &song_), "");
    tempoPair = splat(static_cast<double>(song_.header().bpm));
    resetSequencer(song_);
    blockStart_ = 0;
  }
  // Runs whole blocks of the render loop (sequencer first); the output is not kept.
  void runBlocks(int count) {
    const int32_t frames = song_.header().samplesPerTick;
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int i = 0; i < count; ++i) {
      renderBlock(blockStart_, frames, out.data());
      blockStart_ += static_cast<uint32_t>(frames);
    }
  }
  SynthNode* manager() const { return node("mgr"); }
  VoicePool* pool() const { return voicePool(manager()); }
  // Slot holding a sounding voice with this note, or -1.
  int slotOf(int note) const {
    for (int slot = 0; slot < kMaxVoices; ++slot) {
      if (pool()->voices[slot].root != nullptr && pool()->voices[slot].note == note) return slot;
    }
    return -1;
  }

  SongBlock song_;
  uint32_t blockStart_ = 0;
};

}  // namespace synth
