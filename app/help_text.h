// The flag table as text: demo --help, and the README's flag table (Markdown),
// both made from kFlags so neither can drift from what the parser accepts.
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

}  // namespace app
