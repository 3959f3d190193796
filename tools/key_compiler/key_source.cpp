// Parser of the key source: splits lines into words, reads statements and
// checks what one line alone can show (syntax, numbers, names of the
// section's layout, component letters, duplicates).
#include "tools/key_compiler/key_source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/key_compiler/key_layout.h"

namespace keys {

namespace {

// Turns the text of one key source into a SectionSource, a line at a time, stopping at the first
// fault. Each line is split into words and dispatched on the first word. The section statement
// must come first because track names are checked against that section's layout, and a key line
// belongs to the track opened last. Faults that need several keys to see, such as falling times or
// a component without keys, are left to compileKeys.
struct Parser {
  const std::string& file;
  SectionSource* out;
  std::string* error;
  int line = 0;

  // Returns false so a caller can report and stop in one return statement; the message names
  // whatever `line` holds now.
  bool fail(const std::string& message) {
    *error = file + ":" + std::to_string(line) + ": error: " + message;
    return false;
  }

  bool number(const std::string& word, const char* what, float* value) {
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    const float v = std::strtof(word.c_str(), &end);
    // The end pointer catches trailing characters, as in "1.5x", ERANGE catches 1e50, and isfinite
    // catches "inf" and "nan", which strtof accepts.
    if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
      return fail(std::string("'") + word + "' is not a number (" + what + ")");
    *value = v;
    return true;
  }

  bool tangent(const std::string& word, const char* what, Tangent* t) {
    if (word == "line") {
      // Only the flag is set, because the next key may not be read yet; resolveRun later turns it
      // into a value difference.
      t->line = true;
      return true;
    }
    return number(word, what, &t->value);
  }

  bool sectionStatement(const std::vector<std::string>& w) {
    if (out->section >= 0) return fail("a second 'section' statement");
    if (w.size() != 2) return fail("expected 'section N'");
    char* end = nullptr;
    const long n = std::strtol(w[1].c_str(), &end, 10);
    // strtol saturates on overflow, so the range test also rejects numbers too long for a long.
    if (w[1].empty() || *end != '\0' || n < 0 || n >= kSectionCount)
      return fail("section '" + w[1] + "' is not an integer 0.." + std::to_string(kSectionCount - 1));
    out->section = static_cast<int>(n);
    out->line = line;
    return true;
  }

  bool trackStatement(const std::vector<std::string>& w) {
    if (w.size() != 3) return fail("expected 'track NAME COMPONENTS'");
    const std::string& name = w[1];
    const int index = findTrack(out->section, name.c_str());
    if (index < 0) return fail("unknown track '" + name + "' for section " + std::to_string(out->section));
    for (const TrackSource& t : out->tracks)
      if (t.name == name)
        return fail("track '" + name + "' given twice (first at line " + std::to_string(t.line) + ")");
    const int expected = sectionLayout(out->section)[index].components;
    // Compared as text, so "03" is refused where 3 is expected.
    if (w[2] != std::to_string(expected))
      return fail("track '" + name + "' has " + std::to_string(expected) + " component" + (expected == 1 ? "" : "s") +
                  ", not '" + w[2] + "'");
    TrackSource track;
    track.name = name;
    track.components = expected;
    track.line = line;
    out->tracks.push_back(track);
    return true;
  }

  bool keyStatement(const std::vector<std::string>& w) {
    static const std::string kLetters = "xyzw";
    if (out->tracks.empty()) return fail("a key before the first 'track'");
    TrackSource& track = out->tracks.back();
    // The letter's position is the component index: z gives 2, which a 3-component track accepts
    // and a 1-component track refuses.
    const size_t c = w[0].size() == 1 ? kLetters.find(w[0][0]) : std::string::npos;
    if (c == std::string::npos) return fail("unknown statement '" + w[0] + "'");
    if (static_cast<int>(c) >= track.components)
      return fail("component '" + w[0] + "' beyond the " + std::to_string(track.components) + " of '" + track.name +
                  "'");
    if (w.size() != 3 && w.size() != 5) return fail("expected 'C TIME VALUE [IN OUT]'");
    SourceKey key;
    key.line = line;
    if (!number(w[1], "time", &key.time) || !number(w[2], "value", &key.value)) return false;
    if (w.size() == 5 && (!tangent(w[3], "in-tangent", &key.in) || !tangent(w[4], "out-tangent", &key.out)))
      return false;
    track.keys[c].push_back(key);
    return true;
  }

  bool statement(const std::vector<std::string>& w) {
    if (w[0] == "section") return sectionStatement(w);
    if (out->section < 0) return fail("the first statement must be 'section N'");
    if (w[0] == "track") return trackStatement(w);
    return keyStatement(w);
  }
};

}  // namespace

bool parseKeySource(const std::string& file, const std::string& text, SectionSource* out, std::string* error) {
  *out = SectionSource{};
  out->file = file;
  Parser parser{file, out, error};
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    // Blank and comment lines count too, so messages match the line numbers of the file.
    ++parser.line;
    const size_t hash = raw.find('#');
    std::istringstream words(hash == std::string::npos ? raw : raw.substr(0, hash));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // statement() reads w[0], so lines without words must be skipped here.
    if (!w.empty() && !parser.statement(w)) return false;
  }
  if (out->section < 0) {
    // The loop leaves the count at the last line; a missing section is reported at the top
    // instead.
    parser.line = 1;
    return parser.fail("no 'section N' statement");
  }
  return true;
}

}  // namespace keys
