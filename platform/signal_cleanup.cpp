// The cleanup table and the handler of every signal that ends the process.
// The handler reads only the fixed table below and the program name, and calls only
// async-signal-safe functions; slots are filled before they are marked used.
#include "platform/signal_cleanup.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/program_name.h"

namespace platform {
namespace {

constexpr int kSlots = 48;  // a command's temporaries (at most two) and --sheets' images and folder
constexpr size_t kMaxPath = 4096;

struct Slot {
  volatile std::sig_atomic_t used;
  CleanupKind kind;
  char path[kMaxPath];
  char target[kMaxPath];
};
Slot slots[kSlots];

// Signals whose default action ends the process: those that only end it,
// then those that also dump core (they keep that action after the cleanup).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT, SIGPIPE, SIGALRM,   SIGTERM,   SIGUSR1,
                                  SIGUSR2, SIGIO,  SIGPROF, SIGVTALRM, SIGSTKFLT, SIGPWR};
constexpr int kCrashSignals[] = {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGXCPU, SIGXFSZ, SIGSYS};

struct SignalName {
  int signal;
  const char* name;
};
constexpr SignalName kNames[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGPIPE, "SIGPIPE"},     {SIGALRM, "SIGALRM"},
    {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},     {SIGIO, "SIGIO"},
    {SIGPROF, "SIGPROF"}, {SIGVTALRM, "SIGVTALRM"}, {SIGSTKFLT, "SIGSTKFLT"}, {SIGPWR, "SIGPWR"},
    {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},       {SIGTRAP, "SIGTRAP"},     {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},       {SIGSEGV, "SIGSEGV"},     {SIGXCPU, "SIGXCPU"},
    {SIGXFSZ, "SIGXFSZ"}, {SIGSYS, "SIGSYS"},
};

void say(const char* text) {
  const ssize_t ignored = write(2, text, std::strlen(text));
  (void)ignored;
}

// Digits of n (0..999) into out, which must hold 4 bytes.
void digits(int n, char* out) {
  char reversed[4];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 3);
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  out[count] = '\0';
}

void sayName(int signal) {
  for (const SignalName& n : kNames)
    if (n.signal == signal) return say(n.name);
  char number[4];
  digits(signal - SIGRTMIN, number);
  say("SIGRTMIN+");
  say(number);
}

bool isCrash(int signal) {
  return std::find(std::begin(kCrashSignals), std::end(kCrashSignals), signal) != std::end(kCrashSignals);
}

// Files first, then the folders they were in (rmdir removes only an empty one).
void removeAll(int signal) {
  bool newLine = isatty(2) != 0;  // ends a progress line left open on a terminal
  for (CleanupKind kind : {CleanupKind::kTemporary, CleanupKind::kFile, CleanupKind::kFolder}) {
    for (Slot& s : slots) {
      if (!s.used || s.kind != kind) continue;
      if (kind == CleanupKind::kFolder ? rmdir(s.path) != 0 : unlink(s.path) != 0) continue;
      s.used = 0;
      if (kind == CleanupKind::kFile) continue;  // the folder's line says it
      if (newLine) say("\n");
      newLine = false;
      if (signal == SIGINT) {
        say(programName());
        say(": interrupted; ");  // Ctrl-C
      } else {
        say(programName());
        say(": stopped by ");
        sayName(signal);
        say("; ");
      }
      say(kind == CleanupKind::kTemporary ? s.target : s.path);
      say(kind == CleanupKind::kTemporary ? " was not written\n" : " and what was written into it were removed\n");
    }
  }
}

void onSignal(int signal) {
  removeAll(signal);
  if (isCrash(signal)) {
    // SA_RESETHAND restored the default action and SA_NODEFER left the signal
    // unblocked: raising it again ends the process as the signal would have.
    raise(signal);
  }
  _exit(128 + signal);
}

void install(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = isCrash(signal) ? SA_RESETHAND | SA_NODEFER : 0;
  sigaction(signal, &action, nullptr);
}

void copyPath(char* out, const std::string& path) {
  const size_t n = std::min(path.size(), kMaxPath - 1);
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
}

}  // namespace

void installSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : kEndingSignals) install(signal);
  for (int signal : kCrashSignals) install(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal);
  std::atexit(removeUnfinished);
}

int addCleanupPath(CleanupKind kind, const std::string& path, const std::string& target) {
  installSignalCleanup();
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots[i];
    if (s.used) continue;
    s.kind = kind;
    copyPath(s.path, path);
    copyPath(s.target, target);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    s.used = 1;
    return i;
  }
  return -1;
}

void dropCleanupPath(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].used = 0;
}

void removeUnfinished() {
  for (CleanupKind kind : {CleanupKind::kTemporary, CleanupKind::kFolder})
    for (Slot& s : slots) {
      if (!s.used || s.kind != kind) continue;
      if (kind == CleanupKind::kTemporary) unlink(s.path);
      if (kind == CleanupKind::kFolder) rmdir(s.path);  // only an empty one goes
      s.used = 0;
    }
}

void testSignalPoint(const char* moment) {
  static const char* request = std::getenv("DEMO_TEST_SIGNAL");
  if (!request) return;
  const char* at = std::strchr(request, '@');
  if (!at || std::strcmp(at + 1, moment) != 0) return;
  raise(std::atoi(request));
}

}  // namespace platform
