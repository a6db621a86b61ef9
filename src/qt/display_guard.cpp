// The one line for a start without a display.
#include "qt/display_guard.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace mirexa {

namespace {

// Buffers Qt's messages while the application object is being built. The constructor installs
// Hold, which queues each message or, on a fatal one, prints a line chosen from the environment
// and exits; Started restores the former handler and replays the queue in order. Qt's handler is a
// plain function, so the state is global and serves one guard at a time. Strings are copied
// because the context's pointers need not outlive the call.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

QtMessageHandler gPrevious = nullptr;
std::unique_ptr<std::vector<HeldMessage>> gHeld;
std::string gProgram = "mirexa";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// What went wrong, as the user can put it right.
std::string NoDisplayText() {
  const std::string platform = Variable("QT_QPA_PLATFORM");
  const std::string display = Variable("DISPLAY");
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  // QT_QPA_PLATFORM is tested first, so it is the one named even when DISPLAY is set too.
  if (!platform.empty())
    return gProgram + ": cannot start: the display platform \"" + platform +
           "\" (QT_QPA_PLATFORM) cannot be opened";
  if (display.empty() && wayland.empty())
    return gProgram + ": cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  if (!display.empty())
    return gProgram + ": cannot start: the display \"" + display + "\" cannot be opened";
  return gProgram + ": cannot start: the Wayland display \"" + wayland + "\" cannot be opened";
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", NoDisplayText().c_str());
    std::fflush(stderr);
    // Ends the process before Qt can abort after the fatal message; no destructors or exit
    // handlers run.
    std::_Exit(1);
  }
  if (gHeld == nullptr) return;
  gHeld->push_back({type, context.file != nullptr ? context.file : "", context.line,
                    context.function != nullptr ? context.function : "",
                    context.category != nullptr ? context.category : "", text});
}

}  // namespace

DisplayGuard::DisplayGuard(const char* programName) {
  if (programName != nullptr && *programName != '\0') {
    gProgram = programName;
    const std::size_t slash = gProgram.rfind('/');
    if (slash != std::string::npos) gProgram.erase(0, slash + 1);
  }
  gHeld = std::make_unique<std::vector<HeldMessage>>();
  gPrevious = qInstallMessageHandler(Hold);
}

DisplayGuard::~DisplayGuard() { Started(); }

void DisplayGuard::Started() {
  if (gHeld == nullptr) return;
  // The handler must go back before the replay, since qt_message_output calls the installed one
  // and would end up in Hold again.
  qInstallMessageHandler(gPrevious);
  // Moving the queue out leaves gHeld null, so the destructor's call after an explicit Started
  // does nothing.
  const std::unique_ptr<std::vector<HeldMessage>> held = std::move(gHeld);
  for (const HeldMessage& m : *held) {
    const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                     m.function.empty() ? nullptr : m.function.c_str(),
                                     m.category.empty() ? nullptr : m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
}

}  // namespace mirexa
