// The --bank flag over the synthesizer's bank choice.
#include "app/bank_flag.h"

#include <cstdlib>
#include <utility>

#include "platform/input_file.h"
#include "platform/program_name.h"
#include "synth/bank_choice.h"
#include "synth/sample_bank.h"

namespace app {

bool prepareSoundBank(const FlagInfo* command, const Args& args) {
  if (!usedWith("--bank", commandName(command))) return true;
  const std::string flag = args.has("--bank") ? args.get("--bank") : std::string();
  synth::BankChoice choice = synth::chooseBank(flag, std::getenv("DEMO_SOUND_BANK"));
  if (choice.origin != synth::BankOrigin::kSubstitute) {
    // Read here, once: the bank may be a pipe that cannot be read twice.
    // A bank named by --bank is waited for as long as its writer takes (Ctrl-C
    // ends the wait); the environment's is never waited for beyond a second.
    const bool named = choice.origin == synth::BankOrigin::kFlag;
    platform::InputFile file = platform::readInputFile(
        choice.path, synth::kBankImageBytes,
        {named, std::string(platform::programName()) + ": --bank: waiting for data on " + choice.path});
    if (file.state == platform::InputState::kCannotOpen) file.reason = "cannot be opened: " + file.reason;
    // An explicit --bank must give bytes; the environment's bank is used as it reads.
    if (named && file.state != platform::InputState::kRead) {
      usageError("--bank", "'" + choice.path + "' " + file.reason);
      return false;
    }
    choice.bytes = std::move(file.bytes);
    choice.unreadable = file.reason;
  }
  synth::setBankChoice(std::move(choice), true);
  return true;
}

}  // namespace app
