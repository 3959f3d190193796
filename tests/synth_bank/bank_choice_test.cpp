// Which bank is used (--bank, then DEMO_SOUND_BANK, then the substitute) and
// what loading a missing, empty, truncated or foreign file gives.
#include "synth/bank_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "synth/aligned_alloc.h"
#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth::test {
namespace {

TEST(BankChoice, FlagThenEnvironmentThenSubstitute) {
  struct Case {
    const char* flag;
    const char* environment;
    BankOrigin origin;
    const char* path;
  } cases[] = {
      {"a.dls", "b.dls", BankOrigin::kFlag, "a.dls"},
      {"", "b.dls", BankOrigin::kEnvironment, "b.dls"},
      {"", "", BankOrigin::kSubstitute, ""},
      {"", nullptr, BankOrigin::kSubstitute, ""},
  };
  for (const Case& c : cases) {
    const BankChoice choice = chooseBank(c.flag, c.environment);
    EXPECT_EQ(choice.origin, c.origin) << c.flag << " / " << (c.environment ? c.environment : "unset");
    EXPECT_EQ(choice.path, c.path);
  }
}

TEST(BankChoice, OnlyAnExplicitFileThatCannotBeOpenedIsAnError) {
  const std::string missing = ::testing::TempDir() + "no_such_bank.dls";
  const std::string problem = checkBankChoice({BankOrigin::kFlag, missing});
  EXPECT_NE(problem.find(missing), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(checkBankChoice({BankOrigin::kEnvironment, missing}), "");
  // A folder opens on Linux but is no bank: an explicit --bank folder is refused.
  EXPECT_NE(checkBankChoice({BankOrigin::kFlag, testing::TempDir()}).find("is a folder"), std::string::npos);
  EXPECT_EQ(checkBankChoice({}), "");
}

class BankLoad : public ::testing::Test {
 protected:
  void TearDown() override {
    setBankChoice({}, false);
    releaseAllBlocks();
    clearSampleBank();
  }
  std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  int loadFrom(const std::string& path) {
    setBankChoice({BankOrigin::kEnvironment, path}, false);
    loadSampleBank();
    int n = 0;
    while (n < static_cast<int>(kSampleCount) && sampleBank.sampleLengths[n] > 0) ++n;
    return n;
  }
};

TEST_F(BankLoad, BrokenFilesLoadWhatTheScanFinds) {
  const std::vector<uint8_t>& full = substituteBankImage();
  const std::vector<uint8_t> half(full.begin(), full.begin() + full.size() / 2);
  const std::string text = "this is not a RIFF file\n";
  struct Case {
    const char* name;
    std::string path;
    bool some;  // whether any entry is filled
  } cases[] = {
      {"missing", ::testing::TempDir() + "no_such_bank.dls", false},
      {"directory", ::testing::TempDir(), false},
      {"empty", writeFile("empty.dls", {}), false},
      {"not RIFF", writeFile("text.dls", std::vector<uint8_t>(text.begin(), text.end())), false},
      {"truncated", writeFile("half.dls", half), true},
  };
  for (const Case& c : cases) {
    const int n = loadFrom(c.path);
    EXPECT_EQ(n > 0, c.some) << c.name;
    releaseAllBlocks();
  }
}

TEST_F(BankLoad, ABankFileIsNumberedLikeTheSameBytesInMemory) {
  const std::string path = writeFile("substitute.dls", substituteBankImage());
  EXPECT_EQ(loadFrom(path), kSubstituteEntries);
  const uint32_t fromFile = sampleBank.sampleLengths[kSubstitutePad];
  setBankChoice({}, false);
  loadSampleBank();
  EXPECT_EQ(sampleBank.sampleLengths[kSubstitutePad], fromFile);
}

}  // namespace
}  // namespace synth::test
