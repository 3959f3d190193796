// Command-line parsing: one table of flags (name, value form, help, the
// command it runs or the commands it is used with), parsed into a map; value
// checks that print one line naming the flag and its form. The help text and
// the README's flag table are made from the same table (help_text.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace app {

// List: one or more values, up to the next flag (Args::lists holds them all).
enum class ValueKind { None, Required, Optional, List };

struct Args;

// The default command, the presentation (no command flag given), as
// FlagInfo::usedWith names it.
inline constexpr const char* kPresentation = "";

// The sides of every picture size the command line takes, in pixels.
inline constexpr int kMinSide = 64;
inline constexpr int kMaxSide = 8192;

// The accepted range of a numeric flag (an integer, a decimal number or
// beat, or each side of a WxH size) and its value when the flag is not given.
// Single precision, the precision the decimal values are used in; every
// integer bound is exact in it. The flag's texts are written from it and its
// reader (parseInt, parseSize, parseBeat, parseRenderScale) takes it.
struct Bounds {
  float low = 0.0f, high = 0.0f;
  float fallback = 0.0f;  // the value when the flag is not given
};

// One flag of the command line. A command flag (`run` set) picks what the
// program does; any other flag is an option of the commands in `usedWith`.
// --help, the README's flag table and the parser all read this one record.
struct FlagInfo {
  const char* name;  // e.g. "--still"
  ValueKind value;
  std::string form;  // accepted form of the value, its name first, e.g. "BEAT, a number with 0 <= BEAT < 440"
  std::string help;
  int (*run)(const Args& args) = nullptr;
  std::vector<std::string> usedWith = {};  // command flags, kPresentation for the presentation
  Bounds bounds = {};                      // numeric flags only
};

// Every flag the program accepts, in the order --help lists them. When more
// than one command flag is given, the first in this order is the command.
extern const std::vector<FlagInfo> kFlags;

struct Args {
  std::map<std::string, std::string> values;              // flag -> value ("" when none; a list's first value)
  std::map<std::string, std::vector<std::string>> lists;  // flag -> every value of a List flag
  bool has(const std::string& flag) const { return values.count(flag) != 0; }
  const std::string& get(const std::string& flag) const { return values.at(flag); }
};

// Exit code of every usage error: a bad flag or value, or an input or output
// file named on the command line that cannot be used (found before any work).
inline constexpr int kUsageError = 2;

// Exit code of a failure while working: no display or GL context, too little
// memory, an output write that fails (a full disk).
inline constexpr int kRunFailure = 1;

// Parses argv; on a fault prints one line to stderr and returns false.
bool parseArgs(int argc, char** argv, Args* args);

// The command flag given (first in table order), or nullptr for the presentation.
const FlagInfo* findCommand(const Args& args);

// The name of a command as usedWith lists it.
inline std::string commandName(const FlagInfo* command) { return command ? command->name : kPresentation; }

// True when option `flag` is used with the command named `command`.
bool usedWith(const std::string& flag, const std::string& command);

// Every flag given besides the command's own must be used with the command;
// otherwise prints the error line for the first that is not and returns false.
bool checkCommandFlags(const Args& args, const FlagInfo* command);

// Prints "NAME: FLAG: MESSAGE (expected FORM)", NAME the program's name
// (platform/program_name.h), and returns kUsageError.
int usageError(const std::string& flag, const std::string& message);

// The bounds of a numeric flag in kFlags.
const Bounds& flagBounds(const std::string& flag);

// Value checks; each prints its error line and returns false on a bad value.
// A size's sides must lie in the flag's bounds.
bool parseSize(const Args& args, const std::string& flag, int defaultWidth, int defaultHeight, int* width, int* height);
// A beat: a decimal number (see readDecimal in args.cpp) to the nearest
// single-precision value, 0 <= beat < the show's end (allowEnd: also the end).
// False with the message, without the flag, in *error. Every beat the command
// line takes goes through it.
bool readBeat(const std::string& text, bool allowEnd, float* beat, std::string* error);
// A beat as text that reads back as the same float (messages, metadata).
std::string beatText(float beat);
// readBeat on the flag's value, printing the error line; the bounds'
// fallback when the flag is not given.
bool parseBeat(const Args& args, const std::string& flag, float* beat, bool allowEnd = false);
// --render-scale: a number in the flag's bounds (as a float), or "auto" (*scale 0).
bool parseRenderScale(const Args& args, const std::string& flag, float* scale);
// An integer in the flag's bounds; the bounds' fallback when the flag is not given.
bool parseInt(const Args& args, const std::string& flag, int* value);
// The output file's folder must exist and be writable; nothing is created.
bool checkOutputPath(const Args& args, const std::string& flag, const std::string& extension);

// Creates the output file's temporary file (see platform/output_file.h)
// before any work, so that a path that cannot be written fails at once.
bool createOutput(const Args& args, const std::string& flag, platform::OutputFile* file);
bool createOutput(const std::string& flag, const std::string& path, platform::OutputFile* file);

}  // namespace app
