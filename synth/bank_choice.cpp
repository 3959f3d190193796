// Bank resolution and the load step of synthInit.
#include "synth/bank_choice.h"

#include <cstdio>
#include <utility>

#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth {

namespace {

BankChoice chosenBank;
bool announceBank = false;

}  // namespace

// An empty flag or an empty variable counts as unset, so the choice moves on to the next source. A
// file choice leaves here with its path only: bytes and unreadable stay empty until the caller
// fills them in.
BankChoice chooseBank(const std::string& flagPath, const char* environment) {
  if (!flagPath.empty()) return {BankOrigin::kFlag, flagPath, {}, {}};
  if (environment != nullptr && environment[0] != '\0') return {BankOrigin::kEnvironment, environment, {}, {}};
  return {};
}

void setBankChoice(BankChoice choice, bool announce) {
  chosenBank = std::move(choice);
  announceBank = announce;
}

std::string describeBank(const BankChoice& choice, int entries) {
  const std::string found = std::to_string(entries) + " samples";
  switch (choice.origin) {
    case BankOrigin::kFlag:
      return "sound bank: " + choice.path + " (--bank), " + found;
    case BankOrigin::kEnvironment:
      return "sound bank: " + choice.path + " (DEMO_SOUND_BANK), " +
             (choice.unreadable.empty() ? found : choice.unreadable + ": the sampled instruments are silent");
    case BankOrigin::kSubstitute:
      break;
  }
  return "sound bank: built-in substitute (--bank FILE or DEMO_SOUND_BANK selects a DLS file), " + found;
}

void loadSampleBank() {
  // The origin alone picks the image: a chosen file that gave no bytes is scanned as zero bytes,
  // with no fall back to the substitute.
  const std::vector<uint8_t>& image =
      chosenBank.origin == BankOrigin::kSubstitute ? substituteBankImage() : chosenBank.bytes;
  scanSampleBank(image.data(), image.size());
  // Printed after the scan because the sample count in the text is read from the filled bank.
  if (announceBank) std::fprintf(stderr, "demo: %s\n", describeBank(chosenBank, sampleBankEntryCount()).c_str());
}

}  // namespace synth
