// Zero-filling aligned allocator and the deferred-free stack. Blocks go back
// to the system only in drainFreeStack(), after the sample that released them.
#include "synth/aligned_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace synth {

namespace {

int64_t liveBlocks;
void* freeStack[kFreeStackCapacity];
int freeCount;

}  // namespace

void* alignedAlloc(size_t size) {
  size_t rounded = (size + 15) & ~static_cast<size_t>(15);
  void* block = std::aligned_alloc(16, rounded == 0 ? 16 : rounded);
  if (block == nullptr) {
    std::fprintf(stderr, "synth: out of memory allocating %zu bytes\n", size);
    std::abort();
  }
  std::memset(block, 0, rounded);
  ++liveBlocks;
  return block;
}

void alignedFree(void* block) {
  if (block == nullptr) return;
  --liveBlocks;
  std::free(block);
}

int64_t liveBlockCount() { return liveBlocks; }

void pushFree(void* block) {
  if (freeCount == kFreeStackCapacity) {
    std::fprintf(stderr, "synth: more than %d blocks released in one sample\n", kFreeStackCapacity);
    std::abort();
  }
  freeStack[freeCount++] = block;
}

void drainFreeStack() {
  while (freeCount > 0) alignedFree(freeStack[--freeCount]);
}

int freeStackCount() { return freeCount; }

}  // namespace synth
