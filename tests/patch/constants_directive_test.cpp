// `constants @N` in a patch source: the constant pool starts at word N, the
// words between the last node and N are counted as unused, and a patch whose
// nodes need more than N words, or a malformed line, is refused with its line.
#include <gtest/gtest.h>

#include <string>

#include "tools/patch_asm/patch_assembler.h"

namespace {

constexpr const char* kTinyPatch = R"(
global root @root = Multiply(0.25, (0.5, 0.75))
)";  // 3 node words, one mono and one stereo constant

struct Case {
  const char* directive;
  uint32_t constBase;  // 0 = refused
  uint32_t padding;
  const char* message;  // expected error text when refused
};

TEST(ConstantsDirective, PlacesThePoolOrRefuses) {
  const Case cases[] = {
      {"", 3, 0, ""},
      {"constants @3", 3, 0, ""},
      {"constants @40", 40, 37, ""},
      {"constants @2", 0, 0, "2:the nodes need 3 words; the constant pool is fixed at word 2"},
      {"constants 40", 0, 0, "1:write 'constants @N'"},
      {"constants @0", 0, 0, "1:write 'constants @N'"},
      {"constants @40 extra", 0, 0, "1:unexpected text after 'constants @N'"},
      {"constants @40\nconstants @50", 0, 0, "2:a second 'constants' line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive);
    const patch_asm::AssembledPatch p = patch_asm::assemblePatch(std::string(c.directive) + kTinyPatch);
    if (c.constBase == 0) {
      ASSERT_FALSE(p.errors.empty());
      const std::string text = std::to_string(p.errors[0].line) + ":" + p.errors[0].message;
      EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
      continue;
    }
    ASSERT_TRUE(p.errors.empty()) << patch_asm::formatErrors("tiny", p.errors);
    EXPECT_EQ(p.constBase, c.constBase);
    EXPECT_EQ(p.summary.paddingWords, c.padding);
    EXPECT_EQ(p.words.size(), c.constBase + 2 + 4);
    for (uint32_t w = 3; w < c.constBase; ++w) EXPECT_EQ(p.words[w], 0) << w;
    EXPECT_EQ(p.words[1], c.constBase) << "inputs point into the moved pool";
    EXPECT_EQ(p.words[2], c.constBase + 2);
  }
}

}  // namespace
