// Mirexa: an editor for glossaries of short keys.
//
// The program works out its names from the executable and the environment,
// answers --help and --version, builds the main window with its menu bar,
// restores the desktop (or opens one empty document), opens the files named
// on the command line, and runs the event loop with the idle hook that keeps
// the menu states up to date.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/list_app.h"
#include "app/startup.h"
#include "qt/display_guard.h"
#include "qt/font_warm_up.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "system/program_names.h"
#include "system/version.h"

extern char** environ;

namespace {

std::vector<std::string> Environment() {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  return environment;
}

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string() : cwd.string();
}

// The last part of the name the program was started under.
std::string ProgramName(const char* argv0) {
  std::string name = argv0 != nullptr && *argv0 != '\0' ? argv0 : "mirexa";
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Writes `text` to standard output; 0, or 1 (said on standard error) when it
// could not be written, as for a full disk.
int Say(const std::string& text, const std::string& program) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: write error\n", program.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The options are answered before Qt is started, so that they need no
  // display; Qt is given none of the words but a session manager's.
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const mirexa::CommandLine line = mirexa::ParseCommandLine(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), WorkingDirectory());
  switch (line.action) {
    case mirexa::CommandLine::Action::Help:
      return Say(mirexa::UsageText(program), program);
    case mirexa::CommandLine::Action::Version:
      return Say(mirexa::VersionText(), program);
    case mirexa::CommandLine::Action::Usage:
      std::fputs(
          (mirexa::BadOptionText(program, line.badOption) + mirexa::UsageText(program)).c_str(),
          stderr);
      return 2;
    case mirexa::CommandLine::Action::Run:
      break;
  }
  static char fallbackName[] = "mirexa";
  std::vector<char*> qtArgv{argc > 0 ? argv[0] : fallbackName};
  std::vector<std::string> qtWords = line.qtArguments;
  for (std::string& word : qtWords) qtArgv.push_back(word.data());
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);

  mirexa::DisplayGuard displayGuard(qtArgv[0]);
  QApplication application(qtArgc, qtArgv.data());
  displayGuard.Started();
  // The font configuration loads while the main window is made; showing it
  // measures the menu bar's text.
  mirexa::FontWarmUp fonts;
  QApplication::setApplicationName(QStringLiteral("Mirexa"));
  QApplication::setApplicationVersion(QString::fromLatin1(mirexa::ProgramVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("mirexa"));

  const QByteArray exePath = QFile::encodeName(QCoreApplication::applicationFilePath());
  mirexa::SetNames(
      mirexa::ComputeProgramNames(exePath.toStdString(), Environment(), WorkingDirectory()));

  mirexa::QtPlatform platform;
  mirexa::ListApp app(platform);
  {
    mirexa::MainWindow window(app.Frame(), platform);
    window.winId();
    if (window.windowHandle() == nullptr) app.SetStatus(mirexa::InvalidWindowStatus);

    if (app.Status() != 0) {
      mirexa::ContinueAfterError(platform, app.Status());
      return 0;
    }

    // Shown first, so that the MDI area has its real size when the desktop
    // is restored into it; nothing is painted before the event loop runs.
    fonts.Finish();
    window.show();
    app.SetUpFrame(line.files);
    if (!app.Frame().QuitRequested()) {
      mirexa::InstallIdleHook(app, &window);
      QApplication::exec();
    }
    window.EndProgram();
  }
  return 0;
}
