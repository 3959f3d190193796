// The product's name and version, set once in the top-level build
// (DEMO_PRODUCT_NAME, DEMO_VERSION): the window title and --version show them.
#pragma once

namespace player {

inline constexpr char kProductName[] = DEMO_PRODUCT_NAME;
inline constexpr char kProductVersion[] = DEMO_VERSION;

}  // namespace player
