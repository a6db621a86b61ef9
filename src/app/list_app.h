// The application object: the persistent types, the main frame and the idle
// hook that keeps the menu states up to date.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "framework/object_stream.h"
#include "platform/platform.h"

namespace mirexa {

class ListApp {
 public:
  // Registers the persistent types and constructs the main frame (its set-up
  // runs later, once the platform has made the main window: SetUpFrame).
  explicit ListApp(Platform& platform);
  ~ListApp();

  MainFrame& Frame() { return *frame_; }
  // 0 while good; -5 when the main window could not be created.
  int Status() const { return status_; }
  void SetStatus(int status) { status_ = status; }

  // The frame's set-up (restore the desktop or open one document), with
  // the files named on the command line.
  void SetUpFrame(const std::vector<std::string>& files = {});
  // Run once after each burst of events: the frame's availability step,
  // then the active document's, then the commands beyond the classic menu.
  // Posts nothing.
  void IdleHook();

 private:
  TypeRegistry registry_;
  std::unique_ptr<MainFrame> frame_;
  int status_ = 0;
};

}  // namespace mirexa
