// Loading the font configuration on a thread of its own while the program
// connects to the display, so that the first text measured does not wait
// for it.
#pragma once

#include <thread>

namespace mirexa {

// Starts reading the system's font configuration and font caches in the
// background; the destructor waits for it. Where the program is built
// without fontconfig this does nothing. Make one before the QApplication
// and let it end right after the QApplication is made: Qt's own font set-up
// then finds the configuration loaded and never runs beside the thread.
class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Waits for the loading to end (also done by the destructor).
  void Finish();

 private:
  std::thread thread_;
};

}  // namespace mirexa
