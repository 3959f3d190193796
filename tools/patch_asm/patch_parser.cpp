// Tokenizer and statement parser of the patch source format.
#include "tools/patch_asm/patch_parser.h"

#include <cctype>
#include <cstdlib>

#include "synth/flag_fields.h"

namespace patch_asm {

namespace {

// Turns patch source text into node declarations in two passes: the whole text is cut into tokens,
// then a hand-written parser reads one statement at a time. Line ends are tokens too, because they
// close a statement unless a parenthesis is open; a depth counter decides which applies. A failed
// statement appends an error and yields no node, and reading resumes at the next line end, so one
// run can report several errors. Input names are kept as text, without checking that such a node
// exists.
struct Token {
  enum Kind { kName, kNumber, kPunct, kEnd } kind;
  std::string text;
  int line;
};

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  int line = 1;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      // The token carries the number of the line it ends; the increment takes effect for the text
      // after it.
      out.push_back({Token::kEnd, "", line++});
      ++i;
    } else if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      out.push_back({Token::kName, std::string(s.substr(i, j - i)), line});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' ||
               (c == '.' && i + 1 < s.size() && s[i + 1] != '.')) {
      size_t j = i + 1;
      // Letters are taken greedily, so 0x1F is one token, and so is 12abc, which the number
      // parsers then refuse as a whole. Two dots stop the scan, so 0..127 gives 0, '..' and 127. A
      // sign continues the number only after e or E, as in 1e-3.
      while (j < s.size()) {
        char d = s[j];
        bool rangeDots = d == '.' && j + 1 < s.size() && s[j + 1] == '.';
        bool exponentSign = (d == '-' || d == '+') && (s[j - 1] == 'e' || s[j - 1] == 'E');
        if (rangeDots || !(std::isalnum(static_cast<unsigned char>(d)) || d == '.' || exponentSign)) break;
        ++j;
      }
      out.push_back({Token::kNumber, std::string(s.substr(i, j - i)), line});
      i = j;
    } else if (c == '.' && i + 1 < s.size() && s[i + 1] == '.') {
      out.push_back({Token::kPunct, "..", line});
      i += 2;
    } else {
      out.push_back({Token::kPunct, std::string(1, c), line});
      ++i;
    }
  }
  // Closes the last line even without a final newline. The parser's loops use this token as their
  // stop mark, so the list must never lack it.
  out.push_back({Token::kEnd, "", line});
  return out;
}

bool parseNumber(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The conversion stops at the first character it cannot use, so the end pointer must have
  // reached the end of the text. Empty text would pass that test with nothing read, hence the
  // second condition.
  return end == text.c_str() + text.size() && !text.empty();
}

// Base 0 lets the prefix choose the base: 0x10 is 16, 010 is 8, and 08 fails because 8 is no octal
// digit. A number too large for long is clamped to its limit, which the callers' range checks then
// reject.
bool parseInteger(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 0);
  return end == text.c_str() + text.size() && !text.empty();
}

int typeByName(const std::string& name) {
  for (int t = 0; t < synth::kNodeTypeCount; ++t) {
    // Catalog entries may have a null name, which must not reach the string comparison.
    if (synth::kNodeTypeInfo[t].name != nullptr && name == synth::kNodeTypeInfo[t].name) return t;
  }
  return -1;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, std::vector<AsmError>& errors) : t_(std::move(tokens)), errors_(errors) {}

  std::vector<NodeDecl> run() {
    std::vector<NodeDecl> nodes;
    // Stops on the final line-end token instead of consuming it, so peek always has a token to
    // return.
    while (pos_ + 1 < t_.size()) {
      if (peek().kind == Token::kEnd) {
        ++pos_;
        continue;
      }
      NodeDecl decl;
      if (peek().kind == Token::kName && peek().text == "constants") {
        constantsAt();
      } else if (statement(decl)) {
        nodes.push_back(std::move(decl));
      }
      skipToLineEnd();
    }
    return nodes;
  }

  uint32_t constBase() const { return constBase_; }

 private:
  // `constants @N`: the constant pool starts at word N.
  void constantsAt() {
    const int line = next().line;
    long value = 0;
    // N = 0 is refused, which leaves a zero constBase_ free to mean that no valid 'constants' line
    // has been read yet.
    if (!accept("@") || look().kind != Token::kNumber || !parseInteger(next().text, &value) || value < 1 ||
        value > 0xFFFF) {
      fail(line, "write 'constants @N' with N a word 1..65535");
    } else if (constBase_ != 0) {
      fail(line, "a second 'constants' line");
    } else {
      constBase_ = static_cast<uint32_t>(value);
    }
    if (peek().kind != Token::kEnd) fail(line, "unexpected text after 'constants @N'");
  }

  // Shows line ends even inside parentheses, unlike look and next, which step over them there.
  const Token& peek() const { return t_[pos_]; }
  // Inside parentheses a line end is only a continuation.
  const Token& next() {
    while (depth_ > 0 && t_[pos_].kind == Token::kEnd && pos_ + 1 < t_.size()) ++pos_;
    // Stays on the final token instead of moving past it. The returned reference remains valid
    // across later calls because the token list does not change after construction.
    return t_[pos_ < t_.size() - 1 ? pos_++ : pos_];
  }
  const Token& look() {
    while (depth_ > 0 && t_[pos_].kind == Token::kEnd && pos_ + 1 < t_.size()) ++pos_;
    return t_[pos_];
  }
  bool accept(const char* punct) {
    if (look().kind == Token::kPunct && look().text == punct) {
      next();
      return true;
    }
    return false;
  }
  // Returns false so that a caller can report the error and give up in a single return statement.
  bool fail(int line, std::string message) {
    errors_.push_back({line, std::move(message)});
    return false;
  }
  void skipToLineEnd() {
    // An error between parentheses leaves the depth raised. Without this reset, the following
    // statements would run on across their line ends.
    depth_ = 0;
    while (t_[pos_].kind != Token::kEnd) ++pos_;
  }

  bool statement(NodeDecl& d) {
    const Token& scope = next();
    d.line = scope.line;
    if (scope.kind != Token::kName || (scope.text != "global" && scope.text != "voice")) {
      return fail(d.line, "a node statement starts with 'global' or 'voice'");
    }
    d.global = scope.text == "global";
    const Token& name = next();
    if (name.kind != Token::kName) return fail(d.line, "expected a node name after '" + scope.text + "'");
    d.name = name.text;
    if (accept("@") && !position(d)) return false;
    if (!accept("=")) return fail(d.line, "expected '=' after node name '" + d.name + "'");
    const Token& type = next();
    d.type = typeByName(type.text);
    if (type.kind != Token::kName || d.type < 0) return fail(d.line, "unknown node type '" + type.text + "'");
    if (d.type == synth::kConstant) return fail(d.line, "constants are written as literal inputs, not as nodes");
    if (!accept("(")) return fail(d.line, "expected '(' after type " + type.text);
    // From here line ends are skipped, so the input list may span lines, while everything before
    // the parenthesis has to stand on one line.
    ++depth_;
    if (!accept(")")) {
      do {
        if (!input(d)) return false;
      } while (accept(","));
      if (!accept(")")) return fail(d.line, "expected ',' or ')' in the input list of '" + d.name + "'");
    }
    // Lowered only once ')' is consumed, so that a ')' on a line of its own is still found.
    // Skipping happens before a token is read, not after, so the line end behind ')' is still
    // there to stop the field loop.
    --depth_;
    while (peek().kind != Token::kEnd) {
      if (!field(d)) return false;
    }
    return true;
  }

  bool position(NodeDecl& d) {
    const Token& p = next();
    long value = 0;
    if (p.kind == Token::kNumber && parseInteger(p.text, &value) && value >= 0 && value <= 0xFFFF) {
      d.position = PositionKind::kWord;
      d.positionValue = static_cast<uint32_t>(value);
      return true;
    }
    if (p.kind == Token::kName && p.text == "root") {
      d.position = PositionKind::kRoot;
      return true;
    }
    // The instrument number is part of the name token: for mixer7 the first prefix does not match,
    // the second does, and the remaining "7" gives instrument 7. A bare "wake" leaves empty text,
    // which parseInteger refuses.
    for (auto [prefix, kind] : {std::pair{"wake", PositionKind::kWake}, std::pair{"mixer", PositionKind::kMixer}}) {
      std::string_view text = p.text;
      std::string_view pre = prefix;
      if (p.kind == Token::kName && text.substr(0, pre.size()) == pre &&
          parseInteger(std::string(text.substr(pre.size())), &value) && value >= 0 && value < synth::kInstrumentCount) {
        d.position = kind;
        d.positionValue = static_cast<uint32_t>(value);
        return true;
      }
    }
    return fail(d.line, "bad position '@" + p.text + "' (a word 0..65535, root, wake0..wake15 or mixer0..mixer15)");
  }

  bool literal(double* value) {
    const Token& n = next();
    if (n.kind != Token::kNumber || !parseNumber(n.text, value)) {
      return fail(n.line, "expected a number, found '" + n.text + "'");
    }
    return true;
  }

  bool input(NodeDecl& d) {
    InputRef ref;
    const Token& first = look();
    if (first.kind == Token::kName) {
      ref.name = next().text;
    } else if (accept("(")) {
      ++depth_;
      double l, r;
      if (!literal(&l)) return false;
      if (!accept(",")) return fail(d.line, "a stereo constant is written (left, right)");
      if (!literal(&r)) return false;
      if (!accept(")")) return fail(d.line, "a stereo constant is written (left, right)");
      --depth_;
      ref.left = static_cast<float>(l);
      ref.right = static_cast<float>(r);
      // Compared after narrowing to float, so a pair such as (0.5, 0.5), or one differing only
      // beyond float precision, counts as a mono constant.
      ref.stereo = ref.left != ref.right;
    } else {
      double v;
      if (!literal(&v)) return false;
      ref.left = ref.right = static_cast<float>(v);
    }
    d.inputs.push_back(ref);
    return true;
  }

  bool field(NodeDecl& d) {
    const Token& name = next();
    if (name.kind != Token::kName) return fail(d.line, "expected a field name, found '" + name.text + "'");
    // The defaults serve a bare name: value 1 sets a one-bit flag, and high = -1 means that no
    // range was written.
    long value = 1, high = -1;
    bool hasValue = accept("=");
    if (hasValue) {
      const Token& v = next();
      if (v.kind != Token::kNumber || !parseInteger(v.text, &value) || value < 0) {
        return fail(d.line, "field '" + name.text + "' needs a non-negative integer");
      }
      if (accept("..")) {
        const Token& h = next();
        if (h.kind != Token::kNumber || !parseInteger(h.text, &high) || high < 0) {
          return fail(d.line, "range of '" + name.text + "' needs two integers");
        }
      }
    }
    const uint8_t paramWords = synth::kNodeTypeInfo[d.type].paramWords;
    if (name.text == "flags" || name.text == "word2") {
      int word = name.text == "flags" ? 0 : 1;
      // 'flags' is word index 0 and 'word2' is index 1, so a type with a single parameter word
      // accepts the first and refuses the second.
      if (word >= paramWords)
        return fail(d.line, synth::kNodeTypeInfo[d.type].name + std::string(" has no parameter word ") +
                                std::to_string(word + 1));
      if (!hasValue || value > 0xFFFF) return fail(d.line, name.text + " needs a value 0..65535");
      // Values are OR-ed into words that start at zero, so raw bits and named fields can be mixed
      // in any order, but a later field cannot clear bits set by an earlier one.
      d.params[word] |= static_cast<uint16_t>(value);
      return true;
    }
    if (d.type == synth::kVoiceManager && name.text == "keys") {
      // A bare 'keys' or a single value such as keys=60 leaves high at -1 and is refused here.
      if (high < 0 || value > 127 || high > 127) return fail(d.line, "keys needs a range low..high within 0..127");
      d.params[0] |= static_cast<uint16_t>((value << synth::flagField(synth::kVoiceManager, "low").shift) |
                                           (high << synth::flagField(synth::kVoiceManager, "high").shift));
      return true;
    }
    if (d.type == synth::kVoiceManager && name.text == "voices") {
      // The stored number is how often 64 is halved: voices=16 gives 2, since 64 >> 2 is 16. A
      // bare 'voices' has value 1 and is refused.
      int shift = value == 64 ? 0 : value == 32 ? 1 : value == 16 ? 2 : value == 8 ? 3 : -1;
      if (shift < 0) return fail(d.line, "voices must be 64, 32, 16 or 8");
      d.params[1] |= static_cast<uint16_t>(shift << synth::flagField(synth::kVoiceManager, "polyshift").shift);
      return true;
    }
    const synth::FlagField* f = synth::findFlagField(d.type, name.text);
    if (f == nullptr) {
      return fail(d.line,
                  "type " + std::string(synth::kNodeTypeInfo[d.type].name) + " has no field '" + name.text + "'");
    }
    if (high >= 0) return fail(d.line, "field '" + name.text + "' takes one value, not a range");
    if (f->width > 1 && !hasValue) return fail(d.line, "field '" + name.text + "' needs a value");
    // A field of 3 bits holds 0..7, so 8 is refused; shifted into place, it would spill into the
    // neighbouring bits.
    if (value >= (1L << f->width)) {
      return fail(d.line, "field '" + name.text + "' value " + std::to_string(value) + " does not fit in " +
                              std::to_string(f->width) + " bits");
    }
    d.params[f->word] |= static_cast<uint16_t>(value << f->shift);
    return true;
  }

  std::vector<Token> t_;
  std::vector<AsmError>& errors_;
  size_t pos_ = 0;
  int depth_ = 0;
  uint32_t constBase_ = 0;
};

}  // namespace

// Errors are appended to the caller's list, and the statements that did parse are returned even
// when others failed, so the result is complete only if no error was added.
std::vector<NodeDecl> parsePatch(std::string_view source, std::vector<AsmError>& errors) {
  return Parser(tokenize(source), errors).run();
}

std::vector<NodeDecl> parsePatch(std::string_view source, std::vector<AsmError>& errors, uint32_t* constBase) {
  Parser parser(tokenize(source), errors);
  // Has to run before constBase() is read, since the value is set while parsing.
  std::vector<NodeDecl> nodes = parser.run();
  *constBase = parser.constBase();
  return nodes;
}

}  // namespace patch_asm
