#include "platform/process_limits.h"

#include <sys/resource.h>

#include "platform/cpu_cores.h"

namespace platform {

int64_t addressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<int64_t>(limit.rlim_cur);
}

// The same count the synthesizer's threads are sized by.
int usableProcessors() { return static_cast<int>(usableCores()); }

}  // namespace platform
