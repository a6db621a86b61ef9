// Mirexa: an editor for glossaries of short keys.
//
// The program works out its names from the executable and the environment,
// builds the main window with its menu bar, restores the desktop (or opens
// one empty document), and runs the event loop with the idle hook that keeps
// the menu states up to date. The command line is not read.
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
#include "platform/program_names.h"
#include "platform/qt/font_warm_up.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"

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

// The status of a main window that could not be created.
constexpr int MainWindowFailed = -5;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The font configuration loads while the main window is made; showing it
  // measures the menu bar's text.
  mirexa::FontWarmUp fonts;
  QApplication::setApplicationName(QStringLiteral("Mirexa"));
  QApplication::setApplicationVersion(QStringLiteral("2.4"));
  QGuiApplication::setDesktopFileName(QStringLiteral("mirexa"));

  const QByteArray exePath = QFile::encodeName(QCoreApplication::applicationFilePath());
  mirexa::SetNames(
      mirexa::ComputeProgramNames(exePath.toStdString(), Environment(), WorkingDirectory()));

  mirexa::QtPlatform platform;
  mirexa::ListApp app(platform);
  {
    mirexa::MainWindow window(app.Frame(), platform);
    window.winId();
    if (window.windowHandle() == nullptr) app.SetStatus(MainWindowFailed);

    if (app.Status() != 0) {
      char text[64];
      std::snprintf(text, sizeof text, "Error code = %d. Continue?", app.Status());
      platform.AppMessageBox(nullptr, text, "Application Error", mirexa::MbStopYesNo);
      return 0;
    }

    // Shown first, so that the MDI area has its real size when the desktop
    // is restored into it; nothing is painted before the event loop runs.
    fonts.Finish();
    window.show();
    app.SetUpFrame();
    if (!app.Frame().QuitRequested()) {
      mirexa::InstallIdleHook(app, &window);
      QApplication::exec();
    }
    window.EndProgram();
  }
  return 0;
}
