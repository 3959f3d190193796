// The render loop and its thread. Allocation on this thread happens only at
// voice start (node records); release only through the free stack.
#include "synth/render_thread.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "synth/aligned_alloc.h"
#include "synth/event_horizon.h"
#include "synth/global_schedule.h"
#include "synth/graph_builder.h"
#include "synth/numeric_mode.h"
#include "synth/sequencer.h"
#include "synth/synth_node.h"
#include "synth/voice_blocks.h"
#include "synth/voice_manager.h"
#include "synth/voice_workers.h"

namespace synth {

namespace {

alignas(16) float songFrames[kSongBufferFrames * 2];
std::atomic<int64_t> framesDone;
std::atomic<bool> finished;
std::atomic<bool> stopRequested{false};
std::atomic<bool> threadRunning{false};

}  // namespace

float* songBuffer() { return songFrames; }
int64_t renderedFrames() { return framesDone.load(std::memory_order_acquire); }
bool renderFinished() { return finished.load(std::memory_order_acquire); }

namespace {

// One frame of the walk, the offers made.
void walkFrame(float* out) {
  SynthNode* root = nodeTable[kRootWord];
  root->process(root);
  _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(root->output.v));
  ++sampleTick;
  drainFreeStack();
}

}  // namespace

void renderFrame(float* out) {
  if (isControlTick() && voiceWorkerCount() > 0) offerVoiceBlocks();
  walkFrame(out);
}

void renderBlock(uint32_t blockStart, int32_t frames, float* out) {
  runSequencerBlock(blockStart);
  for (int32_t s = 0; s < frames;) {
    if (isControlTick()) {
      if (voiceWorkerCount() > 0) offerVoiceBlocks();
      // The whole period node after node where that is the walk's computation.
      if (frames - s >= static_cast<int32_t>(kControlPeriod) && renderGlobalPeriod(out)) {
        s += kControlPeriod;
        out += 2 * kControlPeriod;
        continue;
      }
    }
    walkFrame(out);
    ++s;
    out += 2;
  }
}

void renderSong(const SongBlock& song, float* buffer, const BlockHook& afterBlock) {
  RenderNumericMode mode;
  const SongHeader header = song.header();
  tempoPair = splat(static_cast<double>(header.bpm));
  resetSequencer(song);
  planEventHorizon(song);
  framesDone.store(0, std::memory_order_release);
  finished.store(false, std::memory_order_release);
  // Events arrive between control periods when a block is whole periods long.
  voiceBlocksOn = voiceBlocksAllowed && header.samplesPerTick % kControlPeriod == 0;
  if (voiceBlocksOn) startVoiceWorkers();
  int64_t frames = 0;
  for (int32_t b = 0; b < header.totalSamples; b += header.samplesPerTick) {
    if (stopRequested.load(std::memory_order_relaxed)) {
      finishVoiceBlocks();
      stopVoiceWorkers();
      voiceBlocksOn = false;
      return;
    }
    renderBlock(static_cast<uint32_t>(b), header.samplesPerTick, buffer + 2 * frames);
    // Published once per block: the whole block is final from here on.
    frames += header.samplesPerTick;
    framesDone.store(frames, std::memory_order_release);
    if (afterBlock) afterBlock(frames);
  }
  finishVoiceBlocks();
  stopVoiceWorkers();
  voiceBlocksOn = false;
  finished.store(true, std::memory_order_release);
}

void startRenderThread(const SongBlock& song, float* buffer) {
  framesDone.store(0, std::memory_order_release);
  finished.store(false, std::memory_order_release);
  // The engine's sample counter is per thread: the render thread carries on
  // from the tick synthInit left on this one.
  const uint32_t tick = sampleTick;
  threadRunning.store(true, std::memory_order_release);
  std::thread([&song, buffer, tick] {
    sampleTick = tick;
    renderSong(song, buffer ? buffer : songFrames);
    threadRunning.store(false, std::memory_order_release);
  }).detach();
}

void stopRenderThread() {
  stopRequested.store(true, std::memory_order_relaxed);
  while (threadRunning.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stopRequested.store(false, std::memory_order_relaxed);
}

}  // namespace synth
