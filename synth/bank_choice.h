// Where the sample bank comes from: --bank FILE, else the DEMO_SOUND_BANK
// environment variable, else the built-in substitute bank; and the loader step
// of synthInit that fills the bank from that choice. Main thread only. The
// caller reads a chosen file (once: it may be a pipe) and hands its bytes in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class BankOrigin { kSubstitute, kFlag, kEnvironment };

struct BankChoice {
  BankOrigin origin = BankOrigin::kSubstitute;
  std::string path;            // the file, for kFlag and kEnvironment
  std::vector<uint8_t> bytes;  // the file's first bytes (at most kBankImageBytes)
  std::string unreadable;      // why the file gave no bytes, e.g. "is a folder"; empty when it was read
};

// Applies the resolution order. flagPath is the --bank value (empty when the
// flag is absent); environment is the DEMO_SOUND_BANK value or null.
BankChoice chooseBank(const std::string& flagPath, const char* environment);

// Sets the bank that later loads use; with announce, each load prints one line
// on stderr saying which bank is in use. Without a call: the substitute, silently.
void setBankChoice(BankChoice choice, bool announce);

// The last step of synthInit: fills sampleBank from the chosen bank. Reports
// nothing but the optional announcement; a missing or broken file leaves the
// entries it could not fill empty.
void loadSampleBank();

// The announcement for a choice after a load that found `entries` non-empty samples.
std::string describeBank(const BankChoice& choice, int entries);

}  // namespace synth
