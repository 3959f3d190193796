// libFuzzer target for the sample bank scan: any byte string as a bank file.
// Built on demand only, by scripts/fuzz-bank (clang, -fsanitize=fuzzer,address).
#include <cstddef>
#include <cstdint>

#include "synth/aligned_alloc.h"
#include "synth/sample_bank.h"

// A 64 KiB image area keeps huge declared sizes cheap; the bounds logic is the same.
constexpr uint64_t kFuzzImageBytes = 65536;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int n = synth::scanSampleBank(data, size, kFuzzImageBytes);
  uint64_t total = 0;
  for (int k = 0; k < n; ++k) {
    const uint32_t length = synth::sampleBank.sampleLengths[k];
    // Touch the last frame: the block must hold every frame its length claims.
    if (length > 0) total += synth::leftOf(synth::sampleBank.sampleData[k][length - 1]) != 0.0;
    total += length;
  }
  if (n > 512 || total > kFuzzImageBytes) __builtin_trap();
  synth::releaseAllBlocks();
  synth::clearSampleBank();
  return 0;
}
