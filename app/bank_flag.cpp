// The --bank flag over the synthesizer's bank choice.
#include "app/bank_flag.h"

#include <cstdlib>

#include "synth/bank_choice.h"

namespace app {

bool prepareSoundBank(const FlagInfo* command, const Args& args) {
  if (!usedWith("--bank", commandName(command))) return true;
  const std::string flag = args.has("--bank") ? args.get("--bank") : std::string();
  if (args.has("--bank") && flag.empty()) {
    usageError("--bank", "needs a file");
    return false;
  }
  const synth::BankChoice choice = synth::chooseBank(flag, std::getenv("DEMO_SOUND_BANK"));
  if (std::string problem = synth::checkBankChoice(choice); !problem.empty()) {
    usageError("--bank", problem);
    return false;
  }
  synth::setBankChoice(choice, true);
  return true;
}

}  // namespace app
