/*
 * Splits a test in two when it starts as root: the constructor forks, the child returns into the
 * test body, and the parent blocks until the child ends. The exit status is the only result passed
 * back, so the destructor reports 0 or 1 there, while 3 and 4 mean that the set-up failed. Without
 * root neither flag is set and the destructor does nothing.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mirexa::test {

namespace {

constexpr uid_t Nobody = 65534;
constexpr int CannotDropPrivileges = 3;
constexpr int NoTemporaryFolder = 4;

}  // namespace

UnprivilegedRun::UnprivilegedRun() {
  if (geteuid() != 0) return;
  // Text still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork to run as an unprivileged user";
    parent_ = true;
    return;
  }
  if (pid == 0) {
    child_ = true;
    // The user changes last: once setuid has given up root, the two group calls would be refused.
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
      _exit(CannotDropPrivileges);
    // The build tree that ctest starts the test in may be closed to the
    // user; the test's own temporary files go where the user may write.
    if (chdir("/") != 0) _exit(NoTemporaryFolder);
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    if (error || access(temp.c_str(), W_OK | X_OK) != 0) _exit(NoTemporaryFolder);
    setenv("HOME", temp.c_str(), 1);
    return;
  }
  parent_ = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the unprivileged run ended abnormally";
  } else if (WEXITSTATUS(status) == CannotDropPrivileges) {
    ADD_FAILURE() << "cannot become user 65534";
  } else if (WEXITSTATUS(status) == NoTemporaryFolder) {
    std::error_code error;
    skipReason_ = "user 65534 may not write the temporary folder " +
                  std::filesystem::temp_directory_path(error).string() +
                  " (set TMPDIR to one it may use); test skipped";
  } else if (WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the unprivileged run failed (its messages are above)";
  }
}

UnprivilegedRun::~UnprivilegedRun() {
  if (!child_) return;
  std::fflush(nullptr);
  // Leaving by _exit keeps the child from returning to the test runner and running the remaining
  // tests again. It does not flush stdio, hence the flush before it.
  _exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace mirexa::test
