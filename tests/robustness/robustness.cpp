/*
 * Runs the demo binary through the shell and inspects what it leaves in a folder. runDemo blocks
 * until the program ends, while signalWhileWriting forks, polls the folder for a .part file,
 * signals the child and reaps it through waitFor. Both polls sleep 10 ms a turn, so their turn
 * counts set the time limits.
 */
#include "tests/robustness/robustness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace robustness {

namespace fs = std::filesystem;

std::string scratchFolder(const std::string& name) { return testfiles::scratchFolder("robustness", name); }

// Looks at the link itself, not its target, so a dangling symlink counts as existing.
bool exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string listFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  return list;
}

std::string withoutBankLine(const std::string& output) {
  std::string kept;
  for (size_t at = 0; at < output.size();) {
    // A last line without a newline gives npos, which the minimum turns into the last index, so
    // the tail is kept.
    const size_t end = std::min(output.find('\n', at), output.size() - 1);
    const std::string line = output.substr(at, end + 1 - at);
    if (line.rfind("demo: sound bank: ", 0) != 0) kept += line;
    at = end + 1;
  }
  return kept;
}

std::string tinyScore(const std::string& folder) {
  const std::string path = folder + "tiny.song";
  writeText(path, "song bpm=105 frames=1000 tick=64\ninstrument 0 a\nnote 2 60 127 4\n");
  return path;
}

testcmd::Result runDemo(const std::string& arguments, const std::string& environment) {
  return testcmd::run(environment + " timeout 30 " DEMO_BINARY_DIR "/demo " + arguments);
}

namespace {

bool partFileIn(const std::string& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".part") return true;
  return false;
}

// Waits up to `seconds` for the child to end; its exit code, or -1.
int waitFor(pid_t child, double seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    // Death by a signal gives -1, so a result of 130 means the program caught SIGINT and exited by
    // itself.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

}  // namespace

int signalWhileWriting(const std::string& arguments, const std::string& folder, int signal, std::string* output) {
  // The log lies beside the folder, not in it, so listFolder never shows it.
  const std::string log = folder + "../" + fs::path(folder).parent_path().filename().string() + ".log";
  // exec replaces the shell, so the child's pid is the demo's own and the signal reaches it
  // directly.
  const std::string command = "exec " DEMO_BINARY_DIR "/demo " + arguments + " >" + log + " 2>&1 </dev/null";
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool shown = false;
  for (int i = 0; i < 2000 && !shown; ++i) {
    shown = partFileIn(folder);
    if (!shown) usleep(10000);
  }
  if (shown) kill(child, signal);
  const int code = waitFor(child, 20);
  *output = readText(log);
  return shown ? code : -1;
}

}  // namespace robustness
