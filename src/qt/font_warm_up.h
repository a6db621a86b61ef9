// Loading the font configuration on a thread of its own while the main
// window is being made, so that the first text measured (the menu bar's,
// when the window is shown) does not wait for it.
#pragma once

#include <thread>

namespace mirexa {

// Starts reading the system's font configuration and font caches in the
// background (fontconfig's FcInit); Finish and the destructor wait for it.
// Where the program is built without fontconfig this does nothing. Make one
// right after the QApplication, while the main window and its menus are
// made without measuring text, and call Finish before the window is shown:
// Qt's first font look-up then finds the configuration loaded (a second
// FcInit returns at once) instead of loading it while the user waits.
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
