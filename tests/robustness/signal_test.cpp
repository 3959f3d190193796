// Every output command against every signal whose default action ends a
// process: whatever the moment (the output just created, the precalculation
// beginning while the driver compiles on the build workers, the work half
// done), the signal removes what the command created (its
// temporary file; for --sheets the folder it made and the images in it) and
// ends it with one line: exit 128 + the signal, or for the crashing signals
// (SIGSEGV, SIGABRT, ...) death by the signal itself, as a crash ends. The
// program raises the signal itself at the moment (DEMO_TEST_SIGNAL), so each
// case runs no longer than it takes to get there; cases run in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "tests/robustness/robustness.h"

namespace robustness {
namespace {

constexpr int kEnding[] = {SIGHUP,  SIGINT, SIGPIPE, SIGALRM,   SIGTERM,   SIGUSR1,
                           SIGUSR2, SIGIO,  SIGPROF, SIGVTALRM, SIGSTKFLT, SIGPWR};
constexpr int kCrashing[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGXCPU, SIGXFSZ, SIGSYS};

bool crashes(int signal) {
  return std::find(std::begin(kCrashing), std::end(kCrashing), signal) != std::end(kCrashing);
}

std::vector<int> everySignal() {
  std::vector<int> all(std::begin(kEnding), std::end(kEnding));
  all.insert(all.end(), std::begin(kCrashing), std::end(kCrashing));
  all.push_back(SIGRTMIN);  // the real-time signals end a process too; the range's ends
  all.push_back(SIGRTMAX);
  return all;
}

struct Command {
  const char* flag;
  bool gl;
  // The arguments that write into `dir`, and what the line names.
  std::string (*arguments)(const std::string& dir);
  std::string (*removed)(const std::string& dir);
};

std::string notWritten(const std::string& path) { return "; " + path + " was not written\n"; }

const Command kCommands[] = {
    {"--wav", false, [](const std::string& d) { return "--wav " + d + "x.wav"; },
     [](const std::string& d) { return notWritten(d + "x.wav"); }},
    {"--still", true, [](const std::string& d) { return "--still 10 --size 64x64 --out " + d + "x.png"; },
     [](const std::string& d) { return notWritten(d + "x.png"); }},
    {"--contact", true, [](const std::string& d) { return "--contact 10,20 --size 64x64 --out " + d + "x.png"; },
     [](const std::string& d) { return notWritten(d + "x.png"); }},
    {"--capture", true,
     [](const std::string& d) { return "--capture " + d + "x.mkv --lossless --size 64x64 --fps 2 --to 4"; },
     [](const std::string& d) { return notWritten(d + "x.mkv"); }},
    {"--sheets", true, [](const std::string& d) { return "--sheets " + d + "new --size 64x64"; },
     [](const std::string& d) { return "; " + d + "new and what was written into it were removed\n"; }},
};

struct Case {
  const Command* command;
  int signal;
  const char* moment;
  std::string dir;
};

void runCases(const std::vector<Case>& cases, int jobs) {
  std::vector<std::string> commands;
  for (const Case& c : cases)
    // No core files: a crash signal's core dump would take longer than the case.
    commands.push_back("ulimit -c 0; " +
                       testcmd::demoCommand(c.command->arguments(c.dir),
                                            "DEMO_TEST_SIGNAL=" + std::to_string(c.signal) + "@" + c.moment));
  const std::vector<testcmd::Result> results = testcmd::runAll(commands, jobs, 180);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const testcmd::Result& r = results[i];
    const std::string what = std::string(c.command->flag) + ", signal " + std::to_string(c.signal) + " at " + c.moment;
    if (crashes(c.signal))
      EXPECT_EQ(r.signal, c.signal) << what << "\n" << r.output;
    else
      EXPECT_EQ(r.exitCode, 128 + c.signal) << what << "\n" << r.output;
    // Besides the bank line, --capture's progress lines may come first.
    std::string output = withoutBankLine(r.output);
    while (output.rfind("capture: ", 0) == 0) output.erase(0, output.find('\n') + 1);
    EXPECT_NE(output.find(c.command->removed(c.dir)), std::string::npos) << what << "\nprinted: " << output;
    EXPECT_EQ(output.rfind("demo: ", 0), 0u) << what << "\nprinted: " << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << what << "\nprinted: " << output;
    EXPECT_EQ(listFolder(c.dir), "") << what;
  }
}

const Command* commandFor(const std::string& flag) {
  for (const Command& c : kCommands)
    if (flag == c.flag) return &c;
  return nullptr;
}

Case makeCase(const Command* command, int signal, const char* moment) {
  return {command, signal, moment,
          scratchFolder(std::string("signal_") + (command->flag + 2) + "_" + std::to_string(signal) + "_" + moment)};
}

// Right after the output is created (the folder for --sheets), before the
// display opens: every command, every signal.
TEST(Signals, EverySignalThatEndsTheProgramRemovesWhatItCreated) {
  std::vector<Case> cases;
  for (const Command& command : kCommands)
    for (int signal : everySignal()) cases.push_back(makeCase(&command, signal, "start"));
  runCases(cases, 6);
}

// With the GL driver compiling on the build workers (the crash of a driver
// under memory pressure comes there), and with the work half done (the song
// rendering, a frame drawn). A signal after --sheets' first image, which
// removes the images too, is tested on the cleanup table itself
// (tests/platform/signal_cleanup_test.cpp); --capture's own Ctrl-C at work
// in tests/capture.
TEST(Signals, SignalsDuringThePrecalculationAndTheWorkRemoveWhatWasCreated) {
  const struct {
    const char* flag;
    const char* moment;
    std::vector<int> signals;
  } rows[] = {
      {"--still", "precalc", {SIGSEGV, SIGHUP}},
      {"--contact", "precalc", {SIGABRT, SIGPIPE}},
      {"--capture", "precalc", {SIGSEGV, SIGHUP}},
      {"--sheets", "precalc", {SIGABRT, SIGPIPE}},
      {"--wav", "work", {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGSEGV, SIGABRT}},
      {"--still", "work", {SIGPIPE}},
      {"--contact", "work", {SIGSEGV}},
  };
  std::vector<Case> cases;
  for (const auto& row : rows)
    for (int signal : row.signals) cases.push_back(makeCase(commandFor(row.flag), signal, row.moment));
  runCases(cases, 3);
}

}  // namespace
}  // namespace robustness
