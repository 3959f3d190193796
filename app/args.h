// Command-line parsing: one table of flags (name, value form, help), parsed
// into a map; value checks that print one line naming the flag and its form.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace app {

enum class ValueKind { None, Required, Optional };

struct FlagSpec {
  const char* name;  // e.g. "--still"
  ValueKind value;
  const char* form;  // accepted form of the value, e.g. "BEAT (0 <= BEAT < 440)"
  const char* help;
};

// Every flag the program accepts, in the order --help lists them.
extern const std::vector<FlagSpec> kFlags;

struct Args {
  std::map<std::string, std::string> values;  // flag -> value ("" when none)
  bool has(const std::string& flag) const { return values.count(flag) != 0; }
  const std::string& get(const std::string& flag) const { return values.at(flag); }
};

// Exit code of every usage error.
inline constexpr int kUsageError = 2;

// Parses argv; on a fault prints one line to stderr and returns false.
bool parseArgs(int argc, char** argv, Args* args);

// Prints "demo: FLAG: MESSAGE (expected FORM)" and returns kUsageError.
int usageError(const std::string& flag, const std::string& message);

// Value checks; each prints its error line and returns false on a bad value.
bool parseSize(const Args& args, const std::string& flag, int defaultWidth, int defaultHeight, int* width, int* height);
// allowEnd also accepts 440, the end of the show.
bool parseBeat(const Args& args, const std::string& flag, float* beat, bool allowEnd = false);
bool parseInt(const Args& args, const std::string& flag, int low, int high, int* value);
// The output file's folder must exist and be writable; nothing is created.
bool checkOutputPath(const Args& args, const std::string& flag, const std::string& extension);

// Creates the output file's temporary file (see platform/output_file.h)
// before any work, so that a path that cannot be written fails at once.
bool createOutput(const Args& args, const std::string& flag, platform::OutputFile* file);

void printHelp();

}  // namespace app
