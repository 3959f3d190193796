// What the process may use: its address-space limit (ulimit -v) and the
// processors it may run on (the affinity mask, which taskset narrows). Any
// thread.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of address space the process may map; -1 when unlimited.
int64_t addressSpaceLimit();

// Processors the process may run on (at least 1).
int usableProcessors();

}  // namespace platform
