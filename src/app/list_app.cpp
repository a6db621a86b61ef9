// The application object: the persistent types, the main frame and the idle
// hook.
#include "app/list_app.h"

#include "app/startup.h"

namespace mirexa {

ListApp::ListApp(Platform& platform) {
  // The types must be known before the frame adds its own and before any
  // settings file is read.
  RegisterPersistentTypes(registry_);
  frame_ = std::make_unique<MainFrame>(platform, registry_);
}

// The frame goes before the registry that holds its reader.
ListApp::~ListApp() { frame_.reset(); }

void ListApp::SetUpFrame(const std::vector<std::string>& files) {
  if (frame_ != nullptr) frame_->SetUp(files);
}

void ListApp::IdleHook() {
  if (frame_ == nullptr) return;
  frame_->Idle();
  frame_->UpdateExtensionCommands();
}

}  // namespace mirexa
