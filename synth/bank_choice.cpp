// Bank resolution and the load step of synthInit.
#include "synth/bank_choice.h"

#include <cstdio>
#include <utility>

#include "platform/program_name.h"
#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth {

namespace {

// Kept after a load, not consumed, so each later load scans the same bytes again until
// setBankChoice replaces them.
BankChoice chosenBank;
bool announceBank = false;

}  // namespace

BankChoice chooseBank(const std::string& flagPath, const char* environment) {
  if (!flagPath.empty()) return {BankOrigin::kFlag, flagPath, {}, {}};
  // A variable that is set but empty counts as unset. The null test has to come first, and bytes
  // and unreadable stay empty for the caller to fill.
  if (environment != nullptr && environment[0] != '\0') return {BankOrigin::kEnvironment, environment, {}, {}};
  return {};
}

void setBankChoice(BankChoice choice, bool announce) {
  chosenBank = std::move(choice);
  announceBank = announce;
}

std::string describeBank(const BankChoice& choice, int entries) {
  const std::string found = std::to_string(entries) + " samples";
  if (choice.origin == BankOrigin::kSubstitute)
    return "sound bank: built-in substitute (--bank FILE or DEMO_SOUND_BANK selects a DLS file), " + found;
  // Why a file gave no samples, when reading it did not already say.
  std::string why = choice.unreadable;
  // A reason already in unreadable wins; otherwise zero entries are explained by whether any bytes
  // arrived.
  if (why.empty() && entries == 0)
    why = choice.bytes.empty() ? "is empty" : "holds no sample data (no RIFF 'data' chunk; not a DLS bank)";
  // With 12 entries and no reason this gives "12 samples"; with a reason, that text and a comma go
  // in front.
  const std::string status =
      entries == 0 ? why + ": the sampled instruments are silent" : (why.empty() ? "" : why + ", ") + found;
  return "sound bank: " + choice.path + (choice.origin == BankOrigin::kFlag ? " (--bank), " : " (DEMO_SOUND_BANK), ") +
         status;
}

void loadSampleBank() {
  // A chosen file that gave no bytes is still scanned, as an empty image, with no fallback to the
  // substitute.
  const std::vector<uint8_t>& image =
      chosenBank.origin == BankOrigin::kSubstitute ? substituteBankImage() : chosenBank.bytes;
  scanSampleBank(image.data(), image.size());
  // Must follow the scan, whose entry count it reports.
  if (announceBank)
    std::fprintf(stderr, "%s: %s\n", platform::programName(), describeBank(chosenBank, sampleBankEntryCount()).c_str());
}

}  // namespace synth
