// The string table read from the source files at run time, as the build's
// embedder reads it: the same texts as the embedded table, the same program
// sources, and a bad manifest or text named by file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/programs.h"
#include "shaders/string_table.h"
#include "tests/support/scratch_files.h"
#include "tools/embed_texts/string_table_source.h"

namespace {

// Reads the manifest and its texts from the source tree, compares them with the embedded table
// entry by entry, then builds each program from both.
TEST(SourceAssembly, TheSourcesGiveTheEmbeddedTableAndProgramSources) {
  std::vector<texts::StringTableEntry> entries;
  std::string error;
  ASSERT_TRUE(
      texts::readStringTable(DEMO_SOURCE_DIR "/shaders/string_table.txt", DEMO_SOURCE_DIR "/shaders", &entries, &error))
      << error;
  ASSERT_EQ(entries.size(), static_cast<size_t>(shaders::kStringTableSize));
  std::vector<const char*> table;
  for (int i = 0; i < shaders::kStringTableSize; ++i) {
    EXPECT_EQ(entries[i].content, shaders::kStringTable[i]) << "entry " << i;
    EXPECT_EQ(entries[i].isText, shaders::kStringTableIsText[i]) << "entry " << i;
    // These pointers lead into the strings of entries, so entries must stay alive and unchanged
    // until the programSource calls below are done.
    table.push_back(entries[i].content.c_str());
  }
  for (int p = 0; p < player::kProgramCount; ++p)
    EXPECT_EQ(player::programSource(p, table.data()), player::programSource(p)) << "program " << p;
}

TEST(SourceAssembly, BadSourcesNameTheirFileAndLine) {
  const std::string dir = testfiles::scratchFolder("source_assembly", "bad");
  // The folder path ends with a separator, cut here because the reader puts its own slash before a
  // file name, as the missing.glsl message shows.
  const std::string shaderDir = dir.substr(0, dir.size() - 1);
  testfiles::writeText(dir + "good.glsl", "void main() {}\n");
  testfiles::writeText(dir + "open.glsl", "void main() {}");
  std::string lines;
  // Entry i stands on line i + 1. All are names, so the unchanged manifest needs no shader file.
  for (int i = 0; i < texts::kEntryCount; ++i) lines += std::to_string(i) + " name u" + std::to_string(i) + "\n";
  const struct {
    std::string manifestLine;  // replaces entry 1's line (the manifest's line 2)
    std::string message;
  } cases[] = {
      {"1 text missing.glsl", "string_table.txt:2: error: cannot read " + shaderDir + "/missing.glsl"},
      {"1 text open.glsl", dir + "open.glsl: error: a text must end with a line break"},
      {"1 name u-1", "string_table.txt:2: error: uniform name 'u-1' is not a GLSL identifier"},
      {"0 name again", "string_table.txt:2: error: index 0 already given on line 1"},
      {"1 file good.glsl", "string_table.txt:2: error: kind must be 'text' or 'name'"},
      {"# entry 1 left out", "string_table.txt: error: entry 1 is missing"},
  };
  for (const auto& c : cases) {
    std::string manifest = lines;
    // The first line, "0 name u0", has its line break at index 9, so entry 1's line starts at 10.
    // Its own line break is kept, so later lines keep their numbers.
    const size_t second = manifest.find('\n') + 1;
    manifest.replace(second, manifest.find('\n', second) - second, c.manifestLine);
    testfiles::writeText(dir + "string_table.txt", manifest);
    std::vector<texts::StringTableEntry> entries;
    std::string error;
    EXPECT_FALSE(texts::readStringTable(dir + "string_table.txt", shaderDir, &entries, &error)) << c.manifestLine;
    // Searched for rather than compared whole, since the expected manifest messages leave out the
    // folder before string_table.txt.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.manifestLine << "\n" << error;
  }
  // Control run: the unchanged manifest must load, so the failures above come from the replaced
  // line.
  testfiles::writeText(dir + "string_table.txt", lines);
  std::vector<texts::StringTableEntry> entries;
  std::string error;
  EXPECT_TRUE(texts::readStringTable(dir + "string_table.txt", shaderDir, &entries, &error)) << error;
}

}  // namespace
