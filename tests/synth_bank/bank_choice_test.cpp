// Which bank is used (--bank, then DEMO_SOUND_BANK, then the substitute), how
// the choice is announced, and what loading empty, truncated or foreign bytes gives.
#include "synth/bank_choice.h"

#include <gtest/gtest.h>

#include "synth/aligned_alloc.h"
#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth::test {
namespace {

// The rows go from the strongest source to the weakest. An empty flag counts as not given, and an
// empty environment value gives the same choice as an unset one (null).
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
    // The null check is for the message alone, since a null char pointer must not be streamed.
    EXPECT_EQ(choice.origin, c.origin) << c.flag << " / " << (c.environment ? c.environment : "unset");
    EXPECT_EQ(choice.path, c.path);
  }
}

TEST(BankChoice, TheAnnouncementNamesTheBankAndWhyAnEnvironmentFileGaveNothing) {
  // The fields are origin, path, the bytes read and the reason why reading failed. The reason is
  // worded to follow the path directly in the announcement.
  BankChoice environment{BankOrigin::kEnvironment, "/x/gm.dls", {}, "is a pipe with no writer"};
  EXPECT_EQ(describeBank(environment, 0),
            "sound bank: /x/gm.dls (DEMO_SOUND_BANK), is a pipe with no writer: the sampled instruments are silent");
  // With no reason and a count above zero, the line ends in the count, even though the choice
  // holds no bytes: the count comes from the argument alone.
  environment.unreadable.clear();
  EXPECT_EQ(describeBank(environment, 3), "sound bank: /x/gm.dls (DEMO_SOUND_BANK), 3 samples");
  EXPECT_EQ(describeBank({BankOrigin::kFlag, "b.dls", {}, {}}, 5), "sound bank: b.dls (--bank), 5 samples");
  // A file that reads but gives no samples says why.
  EXPECT_EQ(describeBank({BankOrigin::kEnvironment, "e.dls", {}, {}}, 0),
            "sound bank: e.dls (DEMO_SOUND_BANK), is empty: the sampled instruments are silent");
  EXPECT_EQ(describeBank({BankOrigin::kFlag, "f.txt", {'h', 'i'}, {}}, 0),
            "sound bank: f.txt (--bank), holds no sample data (no RIFF 'data' chunk; not a DLS bank): the sampled "
            "instruments are silent");
  // A pipe cut short still counts what it gave.
  EXPECT_EQ(describeBank({BankOrigin::kEnvironment, "p", {'d'}, "is a pipe whose writer stopped for a second"}, 2),
            "sound bank: p (DEMO_SOUND_BANK), is a pipe whose writer stopped for a second, 2 samples");
}

// Loads banks from bytes in memory, so that no file is needed. The choice, the allocated blocks
// and sampleBank are global and outlive a test, so TearDown resets all three; otherwise one test's
// bank would show up in the next.
class BankLoad : public ::testing::Test {
 protected:
  void TearDown() override {
    setBankChoice({}, false);
    releaseAllBlocks();
    clearSampleBank();
  }
  // Returns the number of filled entries, counted from entry 0 up to the first with length zero.
  // This relies on the loader numbering entries without gaps. The bound on kSampleCount keeps a
  // full bank from being read past its end.
  int loadFrom(std::vector<uint8_t> bytes) {
    setBankChoice({BankOrigin::kEnvironment, "bank.dls", std::move(bytes), {}}, false);
    loadSampleBank();
    int n = 0;
    while (n < static_cast<int>(kSampleCount) && sampleBank.sampleLengths[n] > 0) ++n;
    return n;
  }
};

TEST_F(BankLoad, BrokenFilesLoadWhatTheScanFinds) {
  const std::vector<uint8_t>& full = substituteBankImage();
  // The cut is by bytes and pays no heed to chunk borders, so the test asks only that some entry
  // is filled and not how many.
  const std::vector<uint8_t> half(full.begin(), full.begin() + full.size() / 2);
  const std::string text = "this is not a RIFF file\n";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool some;  // whether any entry is filled
  } cases[] = {
      {"nothing read", {}, false},
      {"not RIFF", std::vector<uint8_t>(text.begin(), text.end()), false},
      {"truncated", half, true},
  };
  // Each case gives its blocks back before the next load, so the images do not pile up.
  for (const Case& c : cases) {
    const int n = loadFrom(c.bytes);
    EXPECT_EQ(n > 0, c.some) << c.name;
    releaseAllBlocks();
  }
}

// Loads the substitute image once as bytes from a bank file and once through the default choice.
// The pad entry must have the same length both times, which would fail if the two ways numbered
// the samples differently.
TEST_F(BankLoad, ABankFileIsNumberedLikeTheSameBytesInMemory) {
  EXPECT_EQ(loadFrom(substituteBankImage()), kSubstituteEntries);
  // Kept in a local because the second load overwrites sampleBank.
  const uint32_t fromFile = sampleBank.sampleLengths[kSubstitutePad];
  setBankChoice({}, false);
  loadSampleBank();
  EXPECT_EQ(sampleBank.sampleLengths[kSubstitutePad], fromFile);
}

}  // namespace
}  // namespace synth::test
