// Command sets and their conditions, check marks, the document's step of
// availability, Zoom, the document's command table and the frame's
// bookkeeping of its documents.
#include "document/command_availability.h"

#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

// Checks which commands are enabled or marked for a given CommandState, then the same through real
// document windows on the fake platform, and last how a document passes commands on and how the
// frame counts its documents. The table tests build a state by hand; the document tests fill a
// window and act on it. Both mostly compare platform.commandStateCalls, an ordered log of command
// and flag, so the order counts as much as the value. The log grows until a test clears it. Calls
// builds the expected log for commands that share one flag.
std::vector<std::pair<CommandId, bool>> Calls(const std::vector<CommandId>& ids, bool enabled) {
  std::vector<std::pair<CommandId, bool>> calls;
  for (CommandId id : ids) calls.emplace_back(id, enabled);
  return calls;
}

// Kept in the order in which the group is set, since the logs are compared element by element. The
// first four need one shown row, CmdFindAgain also a search, and CmdDuplicateKeys two rows.
const std::vector<CommandId> kEntrySet = {CmdChange,          CmdDelete,    CmdFindKey,
                                          CmdFindDescription, CmdFindAgain, CmdDuplicateKeys};

TEST(CommandSets, AreSetInTheirOrder) {
  FakePlatform platform;
  // The default state has no document, which is why the whole set is expected to be switched off.
  SetCommandGroup(platform, CommandGroup::Document, CommandState{});
  EXPECT_EQ(platform.commandStateCalls,
            Calls({CmdArrangeIcons, CmdTileHorizontal, CmdTileVertical, CmdCascadeChildren, CmdZoom,
                   CmdNext, CmdPrevious, CmdCloseChild, CmdCloseChildren, CmdFileSave,
                   CmdFileSaveAs, CmdSaveAll, CmdMerge, CmdAdd},
                  false));
  // Without this the log would still begin with the document set, and the comparison below would
  // see both groups.
  platform.commandStateCalls.clear();
  CommandState full;
  full.documents = 1;
  full.active = full.list = full.searched = true;
  // Two rows are the least that turns CmdDuplicateKeys on; together with the search set above, the
  // full entry set becomes true.
  full.lines = full.rows = 2;
  SetCommandGroup(platform, CommandGroup::Entry, full);
  EXPECT_EQ(platform.commandStateCalls, Calls(kEntrySet, true));
}

// Each condition against the states that tell it apart: the entry set
// counts the shown rows, Import and Export the list itself, and nothing of
// the active document counts without one.
TEST(CommandConditions, HoldInTheirStates) {
  using enum Condition;
  auto state = [](int documents, bool active, int lines, int rows, bool searched = false) {
    CommandState s;
    s.documents = documents;
    s.active = active;
    s.list = lines >= 0;
    s.lines = lines < 0 ? 0 : lines;
    s.rows = rows;
    s.searched = searched;
    return s;
  };
  // Position i here is character i of the strings below, so a new condition needs a new character
  // in each string. For two entries "101101111" reads: Never and Searched fail, the other seven
  // hold.
  const Condition conditions[] = {Always,  Never,          Document, Entry,    Searched,
                                  TwoRows, ActiveDocument, List,     ListEntry};
  struct Case {
    const char* what;
    CommandState state;
    const char* holds;  // per condition above: 1 holds, 0 not
  };
  // The second case has rows and a search but no active document, so just Always and Document
  // hold. In the last one the filter hides both lines: Entry, Searched and TwoRows fail, while
  // List and ListEntry still hold because they look at the list.
  const Case cases[] = {
      {"no document", state(0, false, -1, 0), "100000000"},
      {"documents, none active", state(2, false, 3, 3, true), "101000000"},
      {"active without a list", state(1, true, -1, 0), "101000100"},
      {"active, empty list", state(1, true, 0, 0), "101000110"},
      {"one entry", state(1, true, 1, 1), "101100111"},
      {"one entry, searched", state(1, true, 1, 1, true), "101110111"},
      {"two entries", state(1, true, 2, 2), "101101111"},
      {"filter shows none of two, searched", state(1, true, 2, 0, true), "101000111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < std::size(conditions); ++i)
      EXPECT_EQ(Holds(conditions[i], c.state), c.holds[i] == '1') << "condition " << i;
  }
}

// A checkable command takes its mark in the extension step, after the
// extension commands; a table without one sets no mark at all.
TEST(CommandChecks, FollowTheirCondition) {
  constexpr CommandId kShown{9001};
  // One entry carries an enabling condition and no mark, the other a mark. The expected map has a
  // single key, so a mark set for CmdAdd would fail the test too.
  const CommandEntry table[] = {
      {.id = CmdAdd, .popup = Popup::Edit, .text = "&Add", .enabled = Condition::Document},
      {.id = kShown, .popup = Popup::Search, .text = "&Shown", .checked = Condition::TwoRows},
  };
  FakePlatform platform;
  platform.commands = table;
  CommandState state;
  state.documents = 1;
  state.active = state.list = true;
  // The map is not cleared between the passes: if the second call set no mark, the true of the
  // first would remain and fail. With one row the mark has to be taken off, not just left out.
  for (int rows : {2, 1}) {
    state.lines = state.rows = rows;
    SetCommandChecks(platform, state, table);
    EXPECT_EQ(platform.commandChecked, (std::map<CommandId, bool>{{kShown, rows > 1}}));
  }
  // Setting marks must not enable or disable a command along the way.
  EXPECT_TRUE(platform.commandStateCalls.empty());

  platform.commandChecked.clear();
  SetExtensionStepCommands(platform, state);
  EXPECT_TRUE(platform.commandChecked.empty());
}

TEST_F(DocumentTest, EntryCommandsFollowTheActiveDocument) {
  struct Case {
    const char* what;
    int lines;  // -1: no list
    bool searched;
    std::vector<std::pair<CommandId, bool>> calls;
  };
  // One searched entry gives CmdFindAgain without CmdDuplicateKeys, and two unsearched entries
  // give the reverse, so the two conditions cannot be mixed up unnoticed.
  const std::vector<Case> cases = {
      {"no list", -1, false, Calls(kEntrySet, false)},
      {"empty list", 0, false, Calls(kEntrySet, false)},
      {"one entry",
       1,
       false,
       {{CmdChange, true},
        {CmdDelete, true},
        {CmdFindKey, true},
        {CmdFindDescription, true},
        {CmdFindAgain, false},
        {CmdDuplicateKeys, false}}},
      {"one entry, searched",
       1,
       true,
       {{CmdChange, true},
        {CmdDelete, true},
        {CmdFindKey, true},
        {CmdFindDescription, true},
        {CmdFindAgain, true},
        {CmdDuplicateKeys, false}}},
      {"two entries",
       2,
       false,
       {{CmdChange, true},
        {CmdDelete, true},
        {CmdFindKey, true},
        {CmdFindDescription, true},
        {CmdFindAgain, false},
        {CmdDuplicateKeys, true}}},
      {"two entries, searched", 2, true, Calls(kEntrySet, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    // Runs no round for -1 and 0. Otherwise the keys are A and B, different on purpose, as
    // InsertUnique would drop an equal line.
    for (int i = 0; i < c.lines; ++i)
      lines.push_back(Line(std::string(1, static_cast<char>('A' + i)), "D"));
    DocumentWindow& document = DocumentWith(lines);
    if (c.searched) {
      AnswerDialog({""});  // an empty key still counts as a search
      document.FindKey();
    }
    // DocumentWith has put in an empty list by now; the case without a list has to take it away
    // again.
    if (c.lines < 0) document.SetList(nullptr);
    // Drops what filling and searching recorded, so that the log holds the calls of
    // UpdateEntryCommands alone.
    platform.commandStateCalls.clear();
    document.UpdateEntryCommands();
    EXPECT_EQ(platform.commandStateCalls, c.calls);
  }
}

TEST_F(DocumentTest, OpenAndSaveAsGreyFindAgainAgain) {
  // The file holds the same line as the document. After Open there is still a row, so CmdChange
  // stays on, and CmdFindAgain can go off for no other reason than the forgotten search.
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
  // A minimized window is maximized, not restored: the choice rests on the maximized flag.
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
  // The one call is from NewDocument, so refusing a command has no effect on the windows.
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
  // The document without a screen window lowered the count from 3 to 2 but had no element to
  // destroy. The 2 expected further down are those of first and second.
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
