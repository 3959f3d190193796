// The name this program was invoked as, the last path component of argv[0]
// ("demo" for the build's binary, the product's own name once installed):
// every line it prints to stderr starts with it, as a Linux program names
// itself. main sets it before anything runs; in test programs it stays "demo".
// Header-only and a plain array, so every layer and a signal handler read it.
#pragma once

#include <cstring>

namespace platform {

inline char programNameText[64] = "demo";

inline const char* programName() { return programNameText; }

// Keeps the current name when argv[0] is missing or ends in a slash.
inline void setProgramName(const char* argv0) {
  if (!argv0) return;
  const char* slash = std::strrchr(argv0, '/');
  const char* name = slash ? slash + 1 : argv0;
  if (*name == '\0') return;
  std::strncpy(programNameText, name, sizeof programNameText - 1);
  programNameText[sizeof programNameText - 1] = '\0';
}

}  // namespace platform
