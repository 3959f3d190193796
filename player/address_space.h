// The address space a start-up needs at a size, checked against the
// process's limit (ulimit -v) before the display opens: under too small a
// limit the GL driver's shader compiler fails inside its worker threads
// (a crash or an abort), so the shortfall must be found before it runs.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// Bytes of address space a start-up at width x height takes with the given
// number of usable processors: the render targets, the frame's read-back and
// image, and the GL driver (its compiler, and per processor its rasterizer
// threads with their stacks and allocation arenas, in each shared context).
int64_t addressSpaceNeed(int width, int height, int processors);

// Empty when the process's limit allows the need at this size; otherwise one
// line saying what the size needs and what the limit allows.
std::string addressSpaceProblem(int width, int height);

}  // namespace player
