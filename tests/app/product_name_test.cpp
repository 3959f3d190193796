// The product's one name (DEMO_PRODUCT_NAME) is what the README's title,
// --version and the credits heading say.
#include "player/product_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

#include "shaders/string_table.h"
#include "tests/support/run_command.h"

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The text a glyph-font function writes: W(n) is glyph n (A..Z 0..25,
// digits 1..9 26..34), X a space; read from the embedded shader text.
std::string glyphText(const std::string& function) {
  for (const char* entry : shaders::kStringTable) {
    const std::string text = entry;
    const size_t start = text.find("float " + function + "(vec2 p)");
    if (start == std::string::npos) continue;
    const std::string body = text.substr(start, text.find("GLYF_OUT", start) - start);
    std::string out;
    for (size_t i = body.find("GLYF_IN"); i < body.size(); ++i) {
      if (body.compare(i, 2, "W(") == 0) {
        const int n = std::stoi(body.substr(i + 2));
        out += static_cast<char>(n < 26 ? 'A' + n : '1' + (n - 26));
      } else if (body[i] == 'X' && !std::isalnum(static_cast<unsigned char>(body[i - 1]))) {
        out += ' ';
      }
    }
    return out;
  }
  return "(no " + function + ")";
}

TEST(ProductName, IsTheReadmeTitleTheVersionLineAndTheCreditsHeading) {
  const std::string name = player::kProductName;
  ASSERT_FALSE(name.empty());
  std::ifstream readme(DEMO_SOURCE_DIR "/README.md");
  std::string title;
  std::getline(readme, title);
  EXPECT_EQ(title, "# " + name);

  const testcmd::Result version = testcmd::run(DEMO_BINARY_DIR "/demo --version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, name + " " + player::kProductVersion + "\n");

  // 20 glyphs and two spaces, as the credits layout fixes.
  const std::string heading = glyphText("CreditsHeading");
  EXPECT_EQ(heading, "A " + upper(name) + " PRODUCTION");
  EXPECT_EQ(heading.size(), 22u);
}

}  // namespace
