// A start without a display. Qt ends the process with an abort and a page
// of advice about platform plug-ins when it cannot open the display; the
// program says so in one line instead and ends with exit code 1.
#pragma once

#include <QtGlobal>

namespace mirexa {

// Lives across the construction of the QApplication: while it lasts, Qt's
// messages are held back, and a fatal one (the display cannot be opened)
// prints NoDisplayMessage and ends the process. Started() hands the held
// messages on as Qt would have shown them and puts Qt's handling back.
class DisplayGuard {
 public:
  explicit DisplayGuard(const char* programName);
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;

  void Started();
};

}  // namespace mirexa
