// Zero-filling aligned allocator and the deferred-free stack. Blocks go back
// to the system only in drainFreeStack(), after the sample that released them.
#include "synth/aligned_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program_name.h"

namespace synth {

namespace {

// Every block carries a 16-byte link in front of it, so that the whole
// synthesizer's memory can be returned at once (releaseAllBlocks).
struct alignas(16) BlockLink {
  BlockLink* prev;
  BlockLink* next;
};
static_assert(sizeof(BlockLink) == 16);
constexpr size_t kLineBytes = 64;

BlockLink liveList = {&liveList, &liveList};
int64_t liveBlocks;
void* freeStack[kFreeStackCapacity];
int freeCount;

}  // namespace

void* alignedAlloc(size_t size) {
  const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
  // The block starts on a cache line, its link just in front of it: a node's
  // output, process routine and lastTick then share one line.
  // aligned_alloc wants a size that is a whole number of alignments.
  const size_t whole = kLineBytes + ((rounded + kLineBytes - 1) & ~(kLineBytes - 1));
  auto* base = static_cast<char*>(std::aligned_alloc(kLineBytes, whole));
  if (base == nullptr) {
    // Voices start on the render thread, where nothing could take an
    // exception: the process ends with one line, as for any lack of memory.
    std::fprintf(stderr, "%s: out of memory (the synthesizer asked for %zu bytes)\n", platform::programName(), size);
    std::_Exit(1);
  }
  auto* link = reinterpret_cast<BlockLink*>(base + kLineBytes - sizeof(BlockLink));
  std::memset(link + 1, 0, rounded);
  link->prev = &liveList;
  link->next = liveList.next;
  liveList.next->prev = link;
  liveList.next = link;
  ++liveBlocks;
  return link + 1;
}

void alignedFree(void* block) {
  if (block == nullptr) return;
  BlockLink* link = static_cast<BlockLink*>(block) - 1;
  link->prev->next = link->next;
  link->next->prev = link->prev;
  --liveBlocks;
  std::free(reinterpret_cast<char*>(link + 1) - kLineBytes);
}

void releaseAllBlocks() {
  freeCount = 0;
  while (liveList.next != &liveList) alignedFree(liveList.next + 1);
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
