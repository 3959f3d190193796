// The render loop and its thread. Allocation on this thread happens only at
// voice start (node records); release only through the free stack.
#include "synth/render_thread.h"

#include <atomic>
#include <thread>

#include "synth/aligned_alloc.h"
#include "synth/graph_builder.h"
#include "synth/numeric_mode.h"
#include "synth/sequencer.h"
#include "synth/synth_node.h"
#include "synth/voice_blocks.h"

namespace synth {

namespace {

alignas(16) float songFrames[kSongBufferFrames * 2];
std::atomic<int64_t> framesDone;
std::atomic<bool> finished;

}  // namespace

float* songBuffer() { return songFrames; }
int64_t renderedFrames() { return framesDone.load(std::memory_order_acquire); }
bool renderFinished() { return finished.load(std::memory_order_acquire); }

void renderSong(const SongBlock& song, float* buffer) {
  RenderNumericMode mode;
  const SongHeader header = song.header();
  tempoPair = splat(static_cast<double>(header.bpm));
  resetSequencer(song);
  framesDone.store(0, std::memory_order_release);
  finished.store(false, std::memory_order_release);
  SynthNode* root = nodeTable[kRootWord];
  // Events arrive between control periods when a block is whole periods long.
  voiceBlocksOn = header.samplesPerTick % kControlPeriod == 0;
  float* w = buffer;
  int64_t frames = 0;
  for (int32_t b = 0; b < header.totalSamples; b += header.samplesPerTick) {
    runSequencerBlock(static_cast<uint32_t>(b));
    for (int32_t s = 0; s < header.samplesPerTick; ++s) {
      root->process(root);
      // Stored under the render mode: truncated toward zero, tiny values flushed.
      _mm_storel_pi(reinterpret_cast<__m64*>(w), _mm_cvtpd_ps(root->output.v));
      w += 2;
      ++sampleTick;
      drainFreeStack();
    }
    // Published once per block: the whole block is final from here on.
    frames += header.samplesPerTick;
    framesDone.store(frames, std::memory_order_release);
  }
  voiceBlocksOn = false;
  finished.store(true, std::memory_order_release);
}

void startRenderThread(const SongBlock& song) {
  framesDone.store(0, std::memory_order_release);
  finished.store(false, std::memory_order_release);
  std::thread([&song] { renderSong(song, songFrames); }).detach();
}

}  // namespace synth
