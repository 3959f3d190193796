// The flag table as text: --help, the README's flag table (Markdown) and
// the manual page, all made from kFlags so none can drift from what the parser
// accepts.
#pragma once

#include <string>

namespace app {

// The --help text: usage, what the program is, then every flag with its
// value form and the commands it is used with, wrapped to 80 columns.
std::string helpText();

// Every command with its value, and the --out file where it writes one:
// "--wav FILE.wav, --still BEAT --out FILE.png, ... or --sheets DIR".
std::string commandUsages();

// The README's flag table, from its header row to its last row, each line
// ending in a newline.
std::string flagTableMarkdown();

// The manual page (man(7) requests) of the installed program `program`:
// what it is, every flag as --help lists it, the exit codes.
std::string manPage(const std::string& program, const std::string& product, const std::string& version);

}  // namespace app
