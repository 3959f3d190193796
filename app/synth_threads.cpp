// DEMO_SYNTH_THREADS over the synthesizer's thread setting.
#include "app/synth_threads.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cpu_cores.h"
#include "platform/program_name.h"
#include "synth/voice_workers.h"

namespace app {

constexpr int kMaxSynthThreads = 64;

// *threads is written only on success and *problem only on failure.
bool parseSynthThreads(const char* value, unsigned cores, int* threads, std::string* problem) {
  // The null test has to come before the first character is read. The default is stored as
  // returned, without the range check below.
  if (value == nullptr || value[0] == '\0') {
    *threads = synth::defaultSynthThreads(cores);
    return true;
  }
  // Digits only, at most three of them (strtol alone would take spaces and signs).
  const size_t length = std::strlen(value);
  // The length cap also keeps strtol far from overflow; "064" passes as 64, "0064" is refused.
  bool digits = length <= 3;
  for (size_t i = 0; i < length && digits; ++i) digits = value[i] >= '0' && value[i] <= '9';
  // Malformed text becomes 0, so the range check rejects it together with a real 0.
  const long n = digits ? std::strtol(value, nullptr, 10) : 0;
  if (n < 1 || n > kMaxSynthThreads) {
    *problem = "'" + std::string(value) + "' is not a thread count from 1 to " + std::to_string(kMaxSynthThreads);
    return false;
  }
  *threads = static_cast<int>(n);
  return true;
}

bool prepareSynthThreads() {
  int threads = 1;
  std::string problem;
  if (!parseSynthThreads(std::getenv("DEMO_SYNTH_THREADS"), platform::usableCores(), &threads, &problem)) {
    std::fprintf(stderr, "%s: DEMO_SYNTH_THREADS: %s\n", platform::programName(), problem.c_str());
    return false;
  }
  // Reached only after a successful parse, so a bad value leaves the synthesizer's setting
  // untouched.
  synth::setSynthThreads(threads);
  return true;
}

}  // namespace app
