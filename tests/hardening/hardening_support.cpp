// Contents, the naive writer, child processes and leftovers for the
// hardening tests.
#include "hardening_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/main_frame.h"
#include "app/startup.h"
#include "entry/entry_file.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

namespace mirexa::test {

// Produces the old and new contents that save tests compare, runs a deliberately unprotected
// writer beside the program's own, and measures work done in a forked child. The contents are a
// pure function of the variant number, so a test can regenerate the expected bytes instead of
// keeping them. Settings contents come from a real main frame saving its desktop, which depends on
// the process-wide program names; callers must point those at the wanted directory first and
// restore them afterwards.
std::vector<std::string> EntryVariantLines(int variant) {
  std::vector<std::string> lines;
  // Sizes far apart, so that a file cut anywhere matches no variant.
  const int count = 40 + 700 * (variant % 3);
  // Variants 0, 1 and 2 give 40, 740 and 1440 lines. Variant 3 is back to 40, but its number is in
  // each line, so its bytes still differ from variant 0.
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, " K%05d  variant %d entry %d of %d", i, variant, i, count);
    lines.emplace_back(line);
  }
  return lines;
}

std::string EntryVariantBytes(int variant) {
  EntryList list;
  for (const std::string& line : EntryVariantLines(variant)) list.InsertUnique(line);
  return EntryFileBytes(list);
}

// Starts from default names and carries over only the state directory, so other customised names
// are dropped.
void UseSettingsDirectory(const std::string& dir) {
  ProgramNames names;
  names.StateDirectory = Names().StateDirectory;
  names.ExeDirectory = dir + "/";
  names.SettingsDirectory = names.ExeDirectory;
  names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
  SetNames(names);
}

void UseStateDirectory(const std::string& dir) {
  ProgramNames names = Names();
  names.StateDirectory = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  SetNames(names);
}

bool SaveSettingsVariant(int variant) {
  FakePlatform platform;
  PosixFileOps files;
  TypeRegistry registry;
  RegisterPersistentTypes(registry);
  MainFrame frame(platform, registry, files);
  // Variant 1 opens two files, glossary-1-0.mrx and glossary-1-1.mrx. Each answer is queued before
  // the command whose dialog consumes it.
  for (int i = 0; i <= variant; ++i) {
    platform.fileDialogAnswers.push_back(
        {IdOk, "glossary-" + std::to_string(variant) + "-" + std::to_string(i) + ".mrx"});
    frame.Command(CmdFileOpen);
  }
  frame.SaveDesktop();
  for (const auto& box : platform.messageBoxes)
    if (box.text.rfind("Unable to save setup file", 0) == 0) return false;
  return true;
}

std::string SettingsVariantBytes(int variant) {
  const ProgramNames saved = Names();
  TempDir scratch;
  UseSettingsDirectory(scratch.Path());
  SaveSettingsVariant(variant);
  // Must run before the names are restored, since the path is looked up through them.
  std::string bytes = ReadFileBytes(Names().SettingsFile);
  SetNames(saved);
  return bytes;
}

bool NaiveSave(const std::string& path, const std::string& bytes, FileOps& ops) {
  // O_TRUNC discards the old bytes before any new one is written, so a failure from here on loses
  // them.
  const int fd = ops.Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += 512) {
    const std::size_t n = std::min<std::size_t>(512, bytes.size() - at);
    // A short write counts as failure and ends the loop. 1300 bytes go out as 512, 512 and 276.
    ok = ops.Write(fd, bytes.data() + at, n) == static_cast<long>(n);
  }
  // Close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ops.Close(fd) == 0 && ok;
}

std::vector<std::string> SaveLeftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const std::string& name : ListDirectory(dir))
    if (name.rfind(".mirexa-save-", 0) == 0) found.push_back(name);
  return found;
}

ChildResult RunInChild(const std::function<int()>& body, double timeoutSeconds) {
  ChildResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const int code = body();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a peak, so this is zero when the body stays below the peak reached before it.
    const long growth = after.ru_maxrss - before.ru_maxrss;
    if (::write(pipeFds[1], &growth, sizeof growth) != sizeof growth) ::_exit(125);
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return result;
  }
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > timeoutSeconds) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child killed before reporting leaves the pipe empty; with the parent's write end closed, the
  // read then ends at once and the growth becomes -1.
  if (::read(pipeFds[0], &result.rssGrowthKb, sizeof result.rssGrowthKb) != sizeof(long))
    result.rssGrowthKb = -1;
  ::close(pipeFds[0]);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace mirexa::test
