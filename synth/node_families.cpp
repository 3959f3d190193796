// The list of node families whose register functions fill the type tables.
// Each family source adds its one line here (see synth/node_types.h).
#include "synth/node_families.h"

#include "synth/aligned_alloc.h"

namespace synth {

NodeTypeTables nodeTypes;

namespace {

using RegisterFamily = void (*)(NodeTypeTables&);

constexpr RegisterFamily kNodeFamilies[] = {
    registerEngineNodes,  registerVoiceManager, registerSimpleNodes,    registerOscillatorNodes, registerEnvelopeNodes,
    registerFilterNodes,  registerShaperNodes,  registerDelayNodes,     registerReverbNodes,     registerWaveguideNodes,
    registerSamplerNodes, registerFormantNodes, registerGraphicEqNodes, registerDynamicsNodes,
};

void initTypeBuffer(SynthNode* node) { node->buffer = alignedAlloc(kNodeTypeInfo[node->type].bufferBytes); }

}  // namespace

void buildNodeTypeTables() {
  nodeTypes = {};
  for (int type = 0; type < kNodeTypeCount; ++type) {
    if (kNodeTypeInfo[type].bufferBytes > 0) nodeTypes.init[type] = initTypeBuffer;
  }
  for (RegisterFamily family : kNodeFamilies) family(nodeTypes);
}

}  // namespace synth
