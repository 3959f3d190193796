// The synthesizer's one allocator: zero-filled, cache-line (64-byte) aligned blocks for node
// records, node buffers and tables, and the deferred-free stack through which
// the render thread releases per-voice blocks after the current sample.
// Nothing on the render thread frees memory except drainFreeStack().
#pragma once

#include <cstddef>
#include <cstdint>

namespace synth {

// Zero-filled block of at least `size` bytes, 64-byte aligned. Ends the
// process with one line and exit code 1 if the system is out of memory.
void* alignedAlloc(size_t size);
// Returns a block from alignedAlloc to the system. Null is ignored.
void alignedFree(void* block);

// Blocks handed out and not yet freed (tests, leak checks).
int64_t liveBlockCount();
// Frees every live block and empties the free stack: the end of a synthesizer
// run (tests, the WAV export). Never while a render thread runs.
void releaseAllBlocks();

constexpr int kFreeStackCapacity = 65536;

// Queues a block for release after the current sample. synthInit refuses a
// patch whose voices could exceed 65,536 blocks in one sample; should it
// happen anyway the program stops with a message (freeing early could free a
// node the release walk still reads).
void pushFree(void* block);
// Releases every queued block; the render thread calls it after each sample.
void drainFreeStack();
int freeStackCount();

}  // namespace synth
