// Command sets, the document's step of availability, Zoom, the command
// table and the frame's bookkeeping of its documents.
#include "document/command_availability.h"

#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

std::vector<std::pair<CommandId, bool>> Calls(const std::vector<int>& ids, bool enabled) {
  std::vector<std::pair<CommandId, bool>> calls;
  for (int id : ids) calls.emplace_back(CommandId{id}, enabled);
  return calls;
}

TEST(CommandSets, AreSetInTheirOrder) {
  FakePlatform platform;
  EnableDocumentCommands(platform, false);
  EXPECT_EQ(platform.commandStateCalls, Calls({24335, 140, 141, 24337, 144, 145, 146, 24339, 24338,
                                               24333, 24334, 105, 102, 110},
                                              false));
  platform.commandStateCalls.clear();
  EnableEntryCommands(platform, true);
  EXPECT_EQ(platform.commandStateCalls, Calls({111, 112, 120, 123, 121, 122}, true));
}

TEST_F(DocumentTest, EntryCommandsFollowTheActiveDocument) {
  struct Case {
    const char* what;
    int lines;  // -1: no list
    bool searched;
    std::vector<std::pair<CommandId, bool>> calls;
  };
  const std::vector<Case> cases = {
      {"no list", -1, false, Calls({111, 112, 120, 123, 121, 122}, false)},
      {"empty list", 0, false, Calls({111, 112, 120, 123, 121, 122}, false)},
      {"one entry",
       1,
       false,
       {{CommandId{111}, true},
        {CommandId{112}, true},
        {CommandId{120}, true},
        {CommandId{123}, true},
        {CommandId{121}, false},
        {CommandId{122}, false}}},
      {"one entry, searched",
       1,
       true,
       {{CommandId{111}, true},
        {CommandId{112}, true},
        {CommandId{120}, true},
        {CommandId{123}, true},
        {CommandId{121}, true},
        {CommandId{122}, false}}},
      {"two entries",
       2,
       false,
       {{CommandId{111}, true},
        {CommandId{112}, true},
        {CommandId{120}, true},
        {CommandId{123}, true},
        {CommandId{121}, false},
        {CommandId{122}, true}}},
      {"two entries, searched", 2, true, Calls({111, 112, 120, 123, 121, 122}, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    for (int i = 0; i < c.lines; ++i)
      lines.push_back(Line(std::string(1, static_cast<char>('A' + i)), "D"));
    DocumentWindow& document = DocumentWith(lines);
    if (c.searched) {
      AnswerDialog({""});  // an empty key still counts as a search
      document.FindKey();
    }
    if (c.lines < 0) document.SetList(nullptr);
    platform.commandStateCalls.clear();
    document.UpdateEntryCommands();
    EXPECT_EQ(platform.commandStateCalls, c.calls);
  }
}

TEST_F(DocumentTest, OpenAndSaveAsGreyFindAgainAgain) {
  ASSERT_TRUE(WriteFileBytes(dir.File("g.mrx"), FileOf({Line("A", "1")})));
  DocumentWindow& document = DocumentWith({Line("A", "1")});
  AnswerDialog({"A"});
  document.FindKey();
  document.UpdateEntryCommands();
  EXPECT_TRUE(platform.commandEnabled[CmdFindAgain]);

  AnswerFile(dir.File("g.mrx"));
  document.OpenFile();
  document.UpdateEntryCommands();
  EXPECT_FALSE(platform.commandEnabled[CmdFindAgain]);
  EXPECT_TRUE(platform.commandEnabled[CmdChange]);
}

TEST_F(DocumentTest, ZoomMaximizesOrRestores) {
  DocumentWindow& document = NewDocument();
  FakeWindowElement& element = ElementOf(document);
  struct Case {
    bool maximized;
    bool minimized;
    const char* call;
  };
  for (const Case& c : {Case{true, false, "restore"}, Case{false, false, "maximize"},
                        Case{false, true, "maximize"}}) {
    SCOPED_TRACE(c.call);
    element.maximized = c.maximized;
    element.minimized = c.minimized;
    platform.mdiCalls.clear();
    EXPECT_TRUE(document.HandleCommand(CmdZoom));
    EXPECT_EQ(platform.mdiCalls, std::vector<std::string>{c.call});
  }
}

TEST_F(DocumentTest, FrameCommandsGoOnToTheFrame) {
  DocumentWindow& document = NewDocument();
  for (CommandId command :
       {CmdFileNew, CmdFileOpen, CmdSaveAll, CmdTileHorizontal, CmdTileVertical, CmdCascadeChildren,
        CmdArrangeIcons, CmdNext, CmdPrevious, CmdCloseChildren, CmdExit, CmdAbout, CmdMemoryUsage,
        CmdFirstWindowListItem})
    EXPECT_FALSE(document.HandleCommand(command)) << command;
  EXPECT_TRUE(platform.mdiCalls == std::vector<std::string>{"create"});
}

TEST_F(DocumentTest, FrameFindsAndDestroysItsDocuments) {
  DocumentWindow& first = NewDocument();
  DocumentWindow& second = NewDocument();
  EXPECT_EQ(first.Parent(), &frame);
  EXPECT_EQ(frame.ActiveDocument(), &second);
  EXPECT_EQ(frame.DocumentOf(first.Element()), &first);
  EXPECT_EQ(frame.DocumentOf(nullptr), nullptr);

  platform.MdiActivate(first.Element());
  EXPECT_EQ(frame.ActiveDocument(), &first);

  // A document without a screen window is destroyed all the same.
  DocumentWindow& bare = frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
  EXPECT_EQ(frame.DocumentCount, 3);
  frame.DestroyDocument(&bare);
  EXPECT_EQ(frame.DocumentCount, 2);
  EXPECT_EQ(platform.destroyedElements, 0);

  frame.DestroyDocument(&first);
  EXPECT_EQ(frame.Documents().size(), 1u);
  EXPECT_EQ(frame.ActiveDocument(), &second);
  frame.DestroyAllDocuments();
  EXPECT_EQ(frame.DocumentCount, 0);
  EXPECT_EQ(platform.destroyedElements, 2);
  EXPECT_EQ(frame.ActiveDocument(), nullptr);
}

}  // namespace
}  // namespace mirexa::test
