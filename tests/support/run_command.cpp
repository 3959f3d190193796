/*
 * Runs shell commands as child processes and turns their endings into results. startCommand forks
 * a child whose output goes to a log file of its own. ended then polls that child, kills it once
 * it is late, and on success has collect read and delete the log. finishCommand repeats the poll
 * for one command, while runAll does so over a set of running ones; run and runDemo are built on
 * runAll. Since collecting reaps the process and removes its log, each Running can be finished
 * once only.
 */
#include "tests/support/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testcmd {
namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string logName() {
  static int count = 0;
  const char* folder = std::getenv("TMPDIR");
  // The process id keeps parallel test processes apart and the counter keeps commands within one
  // process apart. An empty TMPDIR counts as unset.
  return std::string(folder && *folder ? folder : "/tmp") + "/demo_test_command_" + std::to_string(getpid()) + "_" +
         std::to_string(count++) + ".log";
}

// The result of a command that has ended (or was killed at its timeout).
Result collect(const Running& running, int status, bool timedOut) {
  // The output has to be read before the next line deletes the log. The exit code stays -1 unless
  // the command exited by itself in time.
  Result r{-1, outputSoFar(running)};
  std::remove(running.log.c_str());
  if (timedOut) r.output += "\n(timed out)";
  if (!timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (!timedOut && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// Whether the command has ended by now (killing it past its timeout); *result then holds its result.
bool ended(const Running& running, double seconds, Result* result) {
  const bool late = now() - running.started > seconds;
  // The negative pid addresses the whole process group, which the child made with setpgid.
  if (late) kill(-running.pid, SIGKILL);
  int status = 0;
  // Before the timeout WNOHANG makes this a poll that gives 0 while the child runs. After the kill
  // it blocks, so that the child is reaped and leaves no zombie.
  if (waitpid(running.pid, &status, late ? 0 : WNOHANG) != running.pid) return false;
  *result = collect(running, status, late);
  return true;
}

}  // namespace

Running startCommand(const std::string& command) {
  Running running{-1, logName(), now()};
  running.pid = fork();
  if (running.pid == 0) {
    // Blocked and ignored signals both survive exec, so the mask and the actions are reset here,
    // before the shell starts.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    setpgid(0, 0);  // its own group, so that a timeout ends everything it started
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(running.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied from
    // the test runner.
    _exit(127);
  }
  return running;
}

std::string outputSoFar(const Running& running) {
  std::ifstream in(running.log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Result finishCommand(const Running& running, double seconds) {
  Result result{-1, ""};
  while (!ended(running, seconds, &result)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return result;
}

Result run(const std::string& command, double seconds) { return runAll({command}, 1, seconds)[0]; }

std::string demoCommand(const std::string& arguments, const std::string& environment) {
  // With exec the shell replaces itself by the program, so waitpid sees the signal that ended it:
  // a segmentation fault gives signal 11, not a shell's exit code 139.
  return "exec " + (environment.empty() ? std::string() : "env " + environment + " ") + DEMO_BINARY_DIR "/demo " +
         arguments;
}

Result runDemo(const std::string& arguments, const std::string& environment) {
  return run(demoCommand(arguments, environment), 60);
}

std::vector<Result> runAll(const std::vector<std::string>& commands, int jobs, double seconds) {
  std::vector<Result> results(commands.size());
  // Each entry carries its command's index, because erasing finished ones shifts positions here
  // but must not reorder the results. jobs must be at least 1, or nothing would ever start.
  std::vector<std::pair<size_t, Running>> running;
  size_t next = 0;
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && static_cast<int>(running.size()) < jobs) {
      running.emplace_back(next, startCommand(commands[next]));
      ++next;
    }
    // The predicate also stores the result. The search stops at the first command that has ended,
    // and its slot is refilled without sleeping.
    const auto done = std::find_if(running.begin(), running.end(),
                                   [&](const auto& r) { return ended(r.second, seconds, &results[r.first]); });
    if (done != running.end())
      running.erase(done);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return results;
}

}  // namespace testcmd
