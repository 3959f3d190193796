// Test rig for one node under test: constant input nodes whose values a test
// sets per sample, a Voice it reads through currentVoice, and a sample clock
// that starts at 1 (a control tick), as the render thread's does. Each sample
// is evaluated under the render thread's numeric mode.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/synth_node.h"

namespace synth::test {

// Both lanes equal.
inline StereoPair both(double x) { return splat(x); }

class NodeRig {
 public:
  // Creates a node of `type` with constant inputs holding `inputs` and the
  // flag word `flags`; runs the type's init routine.
  NodeRig(int type, const std::vector<StereoPair>& inputs, uint16_t flags = 0);
  ~NodeRig();
  NodeRig(const NodeRig&) = delete;
  NodeRig& operator=(const NodeRig&) = delete;

  void setInput(int k, StereoPair value) { inputs_[k].output = value; }
  // A sounding voice: trigger for the next sample only, gate held.
  void noteOn(double freq, double velocity = 1.0);
  void noteOff() { voice.param[kParamGate] = zeroPair(); }

  // Evaluates one sample and advances the clock; returns the output.
  StereoPair step();
  // Evaluates n samples with the inputs unchanged.
  std::vector<StereoPair> run(int n);
  // Feeds `impulse` into input 0 for one sample, then 0; returns n outputs.
  std::vector<StereoPair> impulseResponse(StereoPair impulse, int n);

  SynthNode* node;
  Voice voice{};
  uint32_t tick = 1;       // sampleTick of the next step
  bool renderMode = true;  // evaluate under the render thread's numeric mode

 private:
  SynthNode inputs_[kMaxInputs]{};
  uint16_t params_[2];
};

// Sets up the shared state once per test: constants, noise seeds, type tables, 105 BPM.
void resetEngine();

}  // namespace synth::test
