#include "app/help_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/args.h"

namespace app {

namespace {

constexpr int kTextColumn = 27;  // where the descriptions start in --help
constexpr int kLineWidth = 80;

// The value's name: the form up to its first ", " or " ", e.g. "BEAT".
std::string valueName(const FlagInfo& f) {
  const std::string form = f.form;
  const size_t comma = form.find(", "), space = form.find(' ');
  return form.substr(0, std::min(comma, space));
}

// "--still BEAT", "--window [WxH]", "--mute".
std::string usage(const FlagInfo& f) {
  if (f.value == ValueKind::Required) return std::string(f.name) + " " + valueName(f);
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

}  // namespace

std::string helpText() {
  std::string text =
      "usage: demo [flags]\n"
      "A self-running real-time audiovisual presentation: ray-marched scenes\n"
      "driven by the play position of a song the program synthesizes itself.\n"
      "With no flags it plays full screen; Escape ends it.\n\n";
  for (const FlagInfo& f : kFlags) {
    std::string head = "  " + usage(f);
    head.resize(std::max<size_t>(head.size() + 1, kTextColumn), ' ');
    text += head;
    appendWrapped(&text, static_cast<int>(head.size()), f.help);
    if (f.form[0]) {
      text += std::string(kTextColumn, ' ');
      appendWrapped(&text, kTextColumn, std::string(f.form));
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

}  // namespace app
