// The type tables: process and init routine for each of the 71 type numbers,
// selected by a node's type. Filled once at start-up by buildNodeTypeTables().
//
// How a node family registers its types
// -------------------------------------
// 1. A family lives in one source, synth/nodes/<family>.cpp. It defines its
//    routines (static) and one function
//        void registerXxxNodes(NodeTypeTables& t);
//    that calls setProcess(t, kTypeId, routine) for each of its types
//    (type ids in synth/node_catalog.h), and setBlock for a type that has a
//    block routine. Declare that function in
//    synth/node_families.h.
// 2. Add one line calling it to kNodeFamilies in synth/node_families.cpp.
//    That list is the only shared line a family adds.
// 3. Init routines come from the catalog: a type whose kNodeTypeInfo entry has
//    bufferBytes > 0 gets the shared init that allocates that many zero-filled
//    bytes into node->buffer.
// A type number left without a process routine is vacant: synthInit refuses a
// patch that uses it, and the assembler refuses its source.
#pragma once

#include "synth/node_block.h"
#include "synth/node_catalog.h"
#include "synth/synth_node.h"

namespace synth {

struct NodeTypeTables {
  NodeRoutine process[kNodeTypeCount];
  NodeRoutine init[kNodeTypeCount];
  // Optional: the type evaluated a block of samples at once (node_block.h).
  BlockRoutine block[kNodeTypeCount];
  uint8_t blockWritesActive[kNodeTypeCount];  // the block routine fills NodeBlock::active
};

extern NodeTypeTables nodeTypes;

inline void setProcess(NodeTypeTables& t, int type, NodeRoutine routine) { t.process[type] = routine; }
inline void setBlock(NodeTypeTables& t, int type, BlockRoutine routine, bool writesActive) {
  t.block[type] = routine;
  t.blockWritesActive[type] = writesActive ? 1 : 0;
}

// Clears the tables, sets the catalog's buffer inits and runs every family's
// register function. Idempotent; called by synthInit.
void buildNodeTypeTables();

// True when the type number has a process routine.
inline bool isTypeAvailable(int type) {
  return type >= 0 && type < kNodeTypeCount && nodeTypes.process[type] != nullptr;
}

}  // namespace synth
