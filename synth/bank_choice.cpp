// Bank resolution and the load step of synthInit.
#include "synth/bank_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "synth/sample_bank.h"
#include "synth/substitute_bank.h"

namespace synth {

namespace {

BankChoice chosenBank;
bool announceBank = false;

}  // namespace

BankChoice chooseBank(const std::string& flagPath, const char* environment) {
  if (!flagPath.empty()) return {BankOrigin::kFlag, flagPath};
  if (environment != nullptr && environment[0] != '\0') return {BankOrigin::kEnvironment, environment};
  return {};
}

std::string checkBankChoice(const BankChoice& choice) {
  if (choice.origin != BankOrigin::kFlag) return {};
  std::error_code ignored;
  if (std::filesystem::is_directory(choice.path, ignored)) return "'" + choice.path + "' is a folder, not a bank file";
  std::FILE* file = std::fopen(choice.path.c_str(), "rb");
  if (file == nullptr) return "cannot open '" + choice.path + "': " + std::strerror(errno);
  std::fclose(file);
  return {};
}

void setBankChoice(const BankChoice& choice, bool announce) {
  chosenBank = choice;
  announceBank = announce;
}

std::string describeBank(const BankChoice& choice, bool opened, int entries) {
  const std::string found = std::to_string(entries) + " samples";
  switch (choice.origin) {
    case BankOrigin::kFlag:
      return "sound bank: " + choice.path + " (--bank), " + found;
    case BankOrigin::kEnvironment:
      return "sound bank: " + choice.path + " (DEMO_SOUND_BANK), " +
             (opened ? found : "cannot be opened: the sampled instruments are silent");
    case BankOrigin::kSubstitute:
      break;
  }
  return "sound bank: built-in substitute (--bank FILE or DEMO_SOUND_BANK selects a DLS file), " + found;
}

void loadSampleBank() {
  bool opened = true;
  if (chosenBank.origin == BankOrigin::kSubstitute) {
    const std::vector<uint8_t>& image = substituteBankImage();
    scanSampleBank(image.data(), image.size());
  } else {
    std::vector<uint8_t> bytes;
    opened = readBankFile(chosenBank.path, &bytes);
    scanSampleBank(bytes.data(), bytes.size());
  }
  if (announceBank)
    std::fprintf(stderr, "demo: %s\n", describeBank(chosenBank, opened, sampleBankEntryCount()).c_str());
}

}  // namespace synth
