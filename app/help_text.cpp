#include "app/help_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/args.h"
#include "platform/program_name.h"

namespace app {

namespace {

constexpr int kTextColumn = 27;  // where the descriptions start in --help
constexpr int kLineWidth = 80;

// The value's name: the form up to its first ", " or " ", e.g. "BEAT"; a
// list's up to its first ", ", e.g. "OUT PART...".
std::string valueName(const FlagInfo& f) {
  const std::string form = f.form;
  const size_t comma = form.find(", "), space = form.find(' ');
  return form.substr(0, f.value == ValueKind::List ? comma : std::min(comma, space));
}

// "--still BEAT", "--window [WxH]", "--mute".
std::string usage(const FlagInfo& f) {
  if (f.value == ValueKind::Required || f.value == ValueKind::List) return std::string(f.name) + " " + valueName(f);
  if (f.value == ValueKind::Optional) return std::string(f.name) + " [" + valueName(f) + "]";
  return f.name;
}

// "--still, --contact", with the presentation named in words.
std::string commandList(const FlagInfo& f, bool markdown) {
  std::string list;
  for (const std::string& c : f.usedWith) {
    if (!list.empty()) list += ", ";
    if (c == kPresentation)
      list += "the presentation";
    else
      list += markdown ? "`" + c + "`" : c;
  }
  return list;
}

// Appends `text` from `column` word by word, breaking lines before
// kLineWidth; continued lines start at kTextColumn.
void appendWrapped(std::string* out, int column, const std::string& text) {
  bool lineStart = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!lineStart && column + 1 + static_cast<int>(word.size()) > kLineWidth) {
      *out += "\n" + std::string(kTextColumn, ' ');
      column = kTextColumn;
      lineStart = true;
    }
    if (!lineStart) {
      *out += ' ';
      ++column;
    }
    *out += word;
    column += static_cast<int>(word.size());
    lineStart = false;
    at = end + 1;
  }
  *out += '\n';
}

// Puts flag names (--word) in a Markdown text into code spans.
std::string markFlags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool starts = text.compare(i, 2, "--") == 0 && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(');
    if (!starts) {
      out += text[i++];
      continue;
    }
    size_t end = i + 2;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
    out += "`" + text.substr(i, end - i) + "`";
    i = end;
  }
  return out;
}

// What the program is, in --help and the manual page.
constexpr const char* kAbout[] = {
    "A self-running real-time audiovisual presentation: ray-marched scenes",
    "driven by the play position of a song the program synthesizes itself.",
    "With no flags it plays full screen; Escape ends it.",
};

// Text for a manual-page line: backslashes and minus signs escaped, and a
// leading '.' or '\'' kept from reading as a request.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

std::string helpText() {
  std::string text = "usage: " + std::string(platform::programName()) + " [flags]\n";
  for (const char* line : kAbout) text += std::string(line) + "\n";
  text += "\n";
  for (const FlagInfo& f : kFlags) {
    std::string head = "  " + usage(f);
    head.resize(std::max<size_t>(head.size() + 1, kTextColumn), ' ');
    text += head;
    appendWrapped(&text, static_cast<int>(head.size()), f.help);
    if (!f.form.empty()) {
      text += std::string(kTextColumn, ' ');
      appendWrapped(&text, kTextColumn, f.form);
    }
    if (!f.usedWith.empty()) {
      text += std::string(kTextColumn, ' ');
      appendWrapped(&text, kTextColumn, "with " + commandList(f, false));
    }
  }
  return text;
}

std::string commandUsages() {
  const FlagInfo* out = nullptr;
  std::vector<std::string> usages;
  for (const FlagInfo& f : kFlags)
    if (std::string(f.name) == "--out") out = &f;
  for (const FlagInfo& f : kFlags)
    if (f.run) usages.push_back(usage(f) + (out && usedWith(out->name, f.name) ? " " + usage(*out) : ""));
  std::string text;
  for (size_t i = 0; i < usages.size(); ++i) text += (i == 0 ? "" : i + 1 == usages.size() ? " or " : ", ") + usages[i];
  return text;
}

std::string flagTableMarkdown() {
  std::string table = "| flag | value | used with | what it does |\n|---|---|---|---|\n";
  for (const FlagInfo& f : kFlags)
    table += "| `" + usage(f) + "` | " + markFlags(f.form) + " | " + commandList(f, true) + " | " + markFlags(f.help) +
             " |\n";
  return table;
}

std::string manPage(const std::string& program, const std::string& product, const std::string& version) {
  std::string upper = program;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string page = ".\\\" Generated from the program's flag table; do not edit.\n";
  page += ".TH " + upper + " 1 \"\" \"" + product + " " + version + "\" \"User Commands\"\n";
  page += ".SH NAME\n" + program + " \\- a self\\-running real\\-time audiovisual presentation\n";
  page += ".SH SYNOPSIS\n.B " + program + "\n[\\fIflags\\fR]\n";
  page += ".SH DESCRIPTION\n";
  for (const char* line : kAbout) page += roff(line) + "\n";
  page += ".SH OPTIONS\n";
  for (const FlagInfo& f : kFlags) {
    page += ".TP\n\\fB" + roff(f.name) + "\\fR";
    if (f.value == ValueKind::Required || f.value == ValueKind::List) page += " \\fI" + roff(valueName(f)) + "\\fR";
    if (f.value == ValueKind::Optional) page += " [\\fI" + roff(valueName(f)) + "\\fR]";
    page += "\n" + roff(f.help) + "\n";
    if (!f.form.empty()) page += ".br\n" + roff(f.form) + "\n";
    if (!f.usedWith.empty()) page += ".br\nWith " + roff(commandList(f, false)) + ".\n";
  }
  page +=
      ".SH EXIT STATUS\n"
      "0 when the work is done, and whenever the presentation ends.\n"
      ".br\n"
      "2 for a bad command line: a flag or value, a score, a sound bank or an output file that cannot be used, "
      "all found before any work.\n"
      ".br\n"
      "1 for a failure while working: no display or GL context, too little memory, a write that fails.\n"
      ".br\n"
      "130 and 143 when Ctrl\\-C or SIGTERM stops a command that writes a file.\n"
      ".SH ENVIRONMENT\n"
      ".TP\n.B DEMO_SOUND_BANK\n"
      "A DLS sound bank to take the sampled waveforms from when \\fB\\-\\-bank\\fR is not given.\n";
  return page;
}

}  // namespace app
