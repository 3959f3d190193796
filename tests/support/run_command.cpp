#include "tests/support/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testcmd {
namespace {

struct Child {
  pid_t pid = -1;
  std::string log;
  std::chrono::steady_clock::time_point start;
};

// Starts `command` through sh with its output into `log`.
Child start(const std::string& command, const std::string& log) {
  Child child{fork(), log, std::chrono::steady_clock::now()};
  if (child.pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    setpgid(0, 0);  // its own group, so that a timeout ends everything it started
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// The result of a child once it has ended (or been killed at the timeout).
Result finish(const Child& child, int status, bool timedOut) {
  std::ifstream in(child.log);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(child.log.c_str());
  Result r{-1, text.str()};
  if (timedOut) r.output += "\n(timed out)";
  if (!timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (!timedOut && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

std::string logName() {
  static int count = 0;
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/demo_test_command_" + std::to_string(getpid()) + "_" +
         std::to_string(count++) + ".log";
}

}  // namespace

Result run(const std::string& command, double seconds) { return runAll({command}, 1, seconds)[0]; }

std::string demoCommand(const std::string& arguments, const std::string& environment) {
  return "exec " + (environment.empty() ? std::string() : "env " + environment + " ") + DEMO_BINARY_DIR "/demo " +
         arguments;
}

Result runDemo(const std::string& arguments, const std::string& environment) {
  return run(demoCommand(arguments, environment), 60);
}

std::vector<Result> runAll(const std::vector<std::string>& commands, int jobs, double seconds) {
  std::vector<Result> results(commands.size());
  std::vector<std::pair<size_t, Child>> running;
  size_t next = 0;
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && static_cast<int>(running.size()) < jobs) {
      running.emplace_back(next, start(commands[next], logName()));
      ++next;
    }
    bool ended = false;
    for (size_t i = 0; i < running.size(); ++i) {
      auto& [index, child] = running[i];
      int status = 0;
      const bool late = std::chrono::steady_clock::now() - child.start > std::chrono::duration<double>(seconds);
      if (late) kill(-child.pid, SIGKILL);
      if (waitpid(child.pid, &status, late ? 0 : WNOHANG) != child.pid) continue;
      results[index] = finish(child, status, late);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      ended = true;
      break;
    }
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return results;
}

}  // namespace testcmd
