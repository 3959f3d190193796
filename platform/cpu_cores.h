// The number of cores this process may run on (its affinity mask, so that a
// run under taskset counts the cores it was given).
#pragma once

namespace platform {

// At least 1.
unsigned usableCores();

}  // namespace platform
