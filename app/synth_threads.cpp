// DEMO_SYNTH_THREADS over the synthesizer's thread setting.
#include "app/synth_threads.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "synth/voice_workers.h"

namespace app {

constexpr int kMaxSynthThreads = 64;

bool parseSynthThreads(const char* value, unsigned cores, int* threads, std::string* problem) {
  if (value == nullptr || value[0] == '\0') {
    *threads = synth::defaultSynthThreads(cores);
    return true;
  }
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (*end != '\0' || end == value || value[0] == '-' || value[0] == '+' || n < 1 || n > kMaxSynthThreads) {
    *problem = "'" + std::string(value) + "' is not a thread count from 1 to " + std::to_string(kMaxSynthThreads);
    return false;
  }
  *threads = static_cast<int>(n);
  return true;
}

bool prepareSynthThreads() {
  int threads = 1;
  std::string problem;
  if (!parseSynthThreads(std::getenv("DEMO_SYNTH_THREADS"), std::thread::hardware_concurrency(), &threads, &problem)) {
    std::fprintf(stderr, "demo: DEMO_SYNTH_THREADS: %s\n", problem.c_str());
    return false;
  }
  synth::setSynthThreads(threads);
  return true;
}

}  // namespace app
