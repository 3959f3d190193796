// The questions the commands ask about paths before they do any work (does
// it exist, is it a folder, may we write there), folder creation, and
// whether stderr is a terminal. Thin wrappers over the POSIX calls; any thread.
#pragma once

#include <string>

namespace platform {

enum class PathKind { Missing, Folder, Other };  // Other: a file or anything else that is not a folder

PathKind pathKind(const std::string& path);

// True when this process may write to `path` (a file, or a folder's entries).
bool isWritable(const std::string& path);

// Creates the folder `path` (its parent must exist). Returns false with the
// system's reason in *error.
bool makeFolder(const std::string& path, std::string* error);

// True when both paths name one existing file (the same device and inode).
bool sameFile(const std::string& a, const std::string& b);

// True when stderr goes to a terminal (progress lines are redrawn in place).
bool stderrIsTerminal();

}  // namespace platform
