// The signal cleanup table on its own, in a forked child: an ending signal
// removes the temporary file, the finished files and then the folder they
// were in, and exits with 128 + the signal; a crashing one does the same and
// dies by the signal; a dropped slot is kept; a signal the caller ignores
// stays ignored (the handler is installed only over the default action).
#include "platform/signal_cleanup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/scratch_files.h"

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

TEST(SignalCleanup, EndingAndCrashingSignalsRemoveWhatWasCreatedInOrder) {
  const struct {
    int signal;
    bool ignoredBefore;  // the test runner's shell ignored it (nohup, a trap)
  } cases[] = {{SIGHUP, false},  {SIGPIPE, false},      {SIGTERM, false}, {SIGSEGV, false},
               {SIGABRT, false}, {SIGRTMIN + 1, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer takes SIGSEGV itself, so the cleanup leaves it be.
    if (c.signal == SIGSEGV) continue;
#endif
    const std::string dir =
        testfiles::scratchFolder("signal_cleanup", std::to_string(c.signal) + (c.ignoredBefore ? "i" : ""));
    const std::string folder = dir + "made", temporary = dir + "out.png.abcdef.part", kept = dir + "kept";
    const pid_t child = fork();
    if (child == 0) {
      if (c.ignoredBefore) std::signal(c.signal, SIG_IGN);
      mkdir(folder.c_str(), 0777);
      platform::addCleanupPath(platform::CleanupKind::kFolder, folder);  // entered before its files
      for (const char* name : {"/a.png", "/b.png"}) {
        testfiles::writeText(folder + name, "image");
        platform::addCleanupPath(platform::CleanupKind::kFile, folder + name);
      }
      testfiles::writeText(temporary, "half");
      platform::addCleanupPath(platform::CleanupKind::kTemporary, temporary, dir + "out.png");
      testfiles::writeText(kept, "kept");
      platform::dropCleanupPath(platform::addCleanupPath(platform::CleanupKind::kFile, kept));
      raise(c.signal);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool crash = c.signal == SIGSEGV || c.signal == SIGABRT;
    if (c.ignoredBefore) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.signal;
    } else if (crash) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal << " status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << c.signal << " status " << status;
    }
    EXPECT_EQ(exists(folder), c.ignoredBefore) << c.signal;
    EXPECT_EQ(exists(folder + "/a.png"), c.ignoredBefore) << c.signal;
    EXPECT_EQ(exists(temporary), c.ignoredBefore) << c.signal;
    EXPECT_TRUE(exists(kept)) << c.signal;
  }
}

}  // namespace
