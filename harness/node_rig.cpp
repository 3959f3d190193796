// Test rig for driving one node directly, without a patch.
#include "harness/node_rig.h"

#include "synth/aligned_alloc.h"
#include "synth/dsp_math.h"
#include "synth/node_types.h"
#include "synth/numeric_mode.h"

namespace synth::test {

// tempoPair, sampleTick and currentVoice are shared globals, so creating a second rig resets them
// under the first one too; step() sets the last two again before each sample.
void resetEngine() {
  expandDspConstants();
  buildNodeTypeTables();
  tempoPair = splat(105.0);
  sampleTick = 1;
  currentVoice = nullptr;
}

// `inputs` may hold at most kMaxInputs entries, the size of inputs_.
NodeRig::NodeRig(int type, const std::vector<StereoPair>& inputs, uint16_t flags) : params_{flags, 0} {
  resetEngine();
  node = static_cast<SynthNode*>(alignedAlloc(sizeof(SynthNode)));
  node->type = type;
  node->inputCount = static_cast<int32_t>(inputs.size());
  node->isGlobal = 0;
  node->process = nodeTypes.process[type];
  node->init = nodeTypes.init[type];
  // A type may have no init routine; where there is one, it runs before the inputs and params
  // below are attached.
  if (node->init) node->init(node);
  for (size_t k = 0; k < inputs.size(); ++k) {
    inputs_[k].type = kConstant;
    inputs_[k].process = nodeTypes.process[kConstant];
    inputs_[k].output = inputs[k];
    // The node points into this rig's own arrays, so a copied rig would share them; copying is
    // deleted.
    node->inputs[k] = &inputs_[k];
  }
  node->params = params_;
}

NodeRig::~NodeRig() {
  alignedFree(node->buffer);
  alignedFree(node);
}

void NodeRig::noteOn(double freq, double velocity) {
  voice.param[kParamFreq] = splat(freq);
  voice.param[kParamVelocity] = splat(velocity);
  voice.param[kParamTrigger] = splat(1.0);
  voice.param[kParamGate] = splat(1.0);
}

StereoPair NodeRig::step() {
  sampleTick = tick++;
  currentVoice = &voice;
  if (renderMode) {
    RenderNumericMode mode;
    node->process(node);
  } else {
    node->process(node);
  }
  // Cleared after process has run, so a noteOn trigger reaches one sample only.
  voice.param[kParamTrigger] = zeroPair();
  return node->output;
}

std::vector<StereoPair> NodeRig::run(int n) {
  std::vector<StereoPair> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back(step());
  return out;
}

// Leaves input 0 at zero afterwards, and returns one output even when n is 0.
std::vector<StereoPair> NodeRig::impulseResponse(StereoPair impulse, int n) {
  setInput(0, impulse);
  std::vector<StereoPair> out = {step()};
  setInput(0, zeroPair());
  for (int i = 1; i < n; ++i) out.push_back(step());
  return out;
}

}  // namespace synth::test
