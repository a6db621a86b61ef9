// Mirexa: an editor for glossaries of short keys.
//
// The program works out its names from the executable and the environment,
// builds the main window with its menu bar, restores the desktop (or opens
// one empty document), opens the files named on the command line, and runs
// the event loop with the idle hook that keeps the menu states up to date.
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
#include "system/posix_file_ops.h"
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

}  // namespace

int main(int argc, char** argv) {
  // The one FileOps of the program: every file and system figure goes
  // through it.
  mirexa::PosixFileOps files;
  mirexa::DisplayGuard displayGuard(argc > 0 ? argv[0] : nullptr);
  QApplication application(argc, argv);
  displayGuard.Started();
  // What Qt left of the command line names files; their bytes are the names.
  const std::vector<std::string> named = mirexa::CommandLineFiles(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), WorkingDirectory());
  // The font configuration loads while the main window is made; showing it
  // measures the menu bar's text.
  mirexa::FontWarmUp fonts;
  QApplication::setApplicationName(QStringLiteral("Mirexa"));
  QApplication::setApplicationVersion(QString::fromLatin1(mirexa::ProgramVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("mirexa"));

  const QByteArray exePath = QFile::encodeName(QCoreApplication::applicationFilePath());
  mirexa::SetNames(
      mirexa::ComputeProgramNames(exePath.toStdString(), Environment(), WorkingDirectory(), files));

  mirexa::QtPlatform platform(files);
  mirexa::ListApp app(platform, files);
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
    app.SetUpFrame();
    if (!app.Frame().QuitRequested()) app.Frame().OpenFiles(named);
    if (!app.Frame().QuitRequested()) {
      mirexa::InstallIdleHook(app, &window);
      QApplication::exec();
    }
    window.EndProgram();
  }
  return 0;
}
