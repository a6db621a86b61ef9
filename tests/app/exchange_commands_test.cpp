// Import and Export in the frame's command availability and routing.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/list_app.h"

namespace mirexa::test {
namespace {

TEST_F(AppTest, ImportNeedsADocumentAndExportAnEntry) {
  struct Expect {
    bool import;
    bool exportable;
  };
  auto check = [this](const char* label, Expect e) {
    SCOPED_TRACE(label);
    // Emptied before each pass, so that at() throws when the frame leaves a command unset instead
    // of finding the answer of the step before.
    platform->commandEnabled.clear();
    frame->Idle();
    frame->UpdateExtensionCommands();
    EXPECT_EQ(platform->commandEnabled.at(CmdImport), e.import);
    EXPECT_EQ(platform->commandEnabled.at(CmdExport), e.exportable);
  };
  check("no document", {false, false});
  frame->Command(CmdFileNew);
  check("empty document", {true, false});
  AddEntry("ABC", "First");
  check("one entry", {true, true});
  // Kept because the next New makes another window active; going back to this one shows that
  // Export follows the active document, not the newest.
  WindowElement* full = platform->MdiActive();
  frame->Command(CmdFileNew);
  check("empty document active", {true, false});
  platform->MdiActivate(full);
  check("full document active again", {true, true});
}

TEST(ListAppExchange, TheIdleHookSetsImportAndExport) {
  TestFolder dir;
  ProgramNames names;
  names.SettingsFile = dir.File("MIREXA.SET");
  SetNames(names);
  {
    // The inner block ends the app and its platform before the program names are reset below.
    FakePlatform platform;
    ListApp app(platform, dir.Files());
    app.SetUpFrame();
    app.IdleHook();
    // Import on with Export off is the state of an empty document, here reached without any New
    // command.
    EXPECT_TRUE(platform.commandEnabled.at(CmdImport));
    EXPECT_FALSE(platform.commandEnabled.at(CmdExport));
  }
  SetNames(ProgramNames{});
}

TEST_F(AppTest, ImportAndExportReachTheActiveDocument) {
  frame->Command(CmdFileNew);
  AddEntry("ABC", "FIRST");
  const std::string out = dir.File("out.csv");
  platform->fileDialogAnswers.push_back({IdOk, out});
  frame->Command(CmdExport);
  EXPECT_EQ(ReadFileBytes(out), "key,description\r\nABC,FIRST\r\n");

  frame->Command(CmdFileNew);
  // Both answers are queued before the command, which takes them while it runs.
  platform->fileDialogAnswers.push_back({IdOk, out});
  platform->importPreviewAnswers.push_back({IdOk, RepeatedKeyChoice::AddBeside, {}});
  frame->Command(CmdImport);
  const DocumentWindow* second = frame->Documents().back().get();
  // One line, not two: the "key,description" row of the exported file is not taken as an entry.
  ASSERT_EQ(second->OwnedList()->LineCount(), 1);
  EXPECT_EQ(second->OwnedList()->LineAt(0), frame->Documents().front()->OwnedList()->LineAt(0));
}

}  // namespace
}  // namespace mirexa::test
