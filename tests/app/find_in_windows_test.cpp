// Find in all windows: the matches across the documents, counted per file,
// and the window and entry that the choice shows, through the frame's
// command on the scripted platform.
#include "document/find_in_windows.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "support/entry_lines.h"
#include "support/memory_file_ops.h"

namespace mirexa::test {
namespace {

// Each test queues an answer for the dialog, sends the command to the frame, and then reads what
// the platform recorded and which window and row are current. The two documents are opened oldest
// first, so a's matches come before b's, and a choice counts from 0 through both lists as one.
// TearDown fails a test in which the platform counted an unexpected call.
class FindInWindowsTest : public AppTest {
 protected:
  // Two windows: a.mrx below, b.mrx on top and active.
  void SetUp() override {
    a = OpenDocument(Glossary("a.mrx", Line("ASH", "GREY FIRE") + "\r\n" + Line("OAK", "WOOD") +
                                           "\r\n" + Line("PIT", "fire pit") + "\r\n"));
    b = OpenDocument(
        Glossary("b.mrx", Line("EMBER", "FIRE LEFT") + "\r\n" + Line("ICE", "COLD") + "\r\n"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(platform->MdiActive(), ElementOf(b));
  }
  void TearDown() override { EXPECT_EQ(platform->unexpectedCalls, 0); }

  // Queue the answer before sending the command. The recorded matches and counts belong to this
  // text, while textIn holds what the dialog opened with.
  void Answer(const std::string& text, int choice, DialogResult result = IdOk) {
    platform->findInWindowsAnswers.push_back({result, text, choice});
  }

  DocumentWindow* a = nullptr;
  DocumentWindow* b = nullptr;
};

TEST_F(FindInWindowsTest, MatchesAcrossTheDocumentsCountedPerFile) {
  Answer("FIRE", 0, IdCancel);
  frame->Command(CmdFindInWindows);
  ASSERT_EQ(platform->findInWindowsCalls.size(), 1u);
  const FindInWindowsCall& call = platform->findInWindowsCalls[0];
  EXPECT_EQ(call.owner, frame->Element());
  EXPECT_EQ(call.textIn, "");
  // Oldest window first, each one's entries in key order, any case.
  EXPECT_EQ(call.matches,
            (std::vector<std::string>{a->FileName() + "|" + Line("ASH", "GREY FIRE"),
                                      a->FileName() + "|" + Line("PIT", "fire pit"),
                                      b->FileName() + "|" + Line("EMBER", "FIRE LEFT")}));
  EXPECT_EQ(call.counts, (std::vector<int>{2, 1}));
  // Nothing changed, and the text comes back next time.
  EXPECT_EQ(platform->MdiActive(), ElementOf(b));
  EXPECT_FALSE(a->IsModified());
  // An emptied text gives no matches, although the dialog opened with FIRE.
  Answer("", 0, IdCancel);
  frame->Command(CmdFindInWindows);
  EXPECT_EQ(platform->findInWindowsCalls[1].textIn, "FIRE");
  EXPECT_TRUE(platform->findInWindowsCalls[1].matches.empty());
}

TEST_F(FindInWindowsTest, EveryWordAsTheFilterMatchesThem) {
  // Each word must occur somewhere in the entry, in any order and as part of a word: "ire" is
  // found in ASH, PIT and EMBER, which makes 3. Blanks alone hold no word and match nothing, not
  // everything.
  const std::vector<std::pair<std::string, int>> cases = {{"fire pit", 1},       {"pit fire", 1},
                                                          {"  fire   grey ", 1}, {"ire", 3},
                                                          {"stone", 0},          {"   ", 0}};
  for (const auto& [text, count] : cases) {
    SCOPED_TRACE(text);
    Answer(text, 0, IdCancel);
    frame->Command(CmdFindInWindows);
    EXPECT_EQ(platform->findInWindowsCalls.back().matches.size(), static_cast<std::size_t>(count));
  }
}

TEST_F(FindInWindowsTest, TheChoiceActivatesItsWindowOnTheEntry) {
  // Row 1 is ICE, which does not match, so the last check can tell an untouched row from one reset
  // to 0.
  b->SetCurrentRow(1);
  // The matches are ASH 0, PIT 1 and EMBER 2, so choice 1 is the second one in a.
  Answer("fire", 1);
  frame->Command(CmdFindInWindows);
  EXPECT_EQ(platform->MdiActive(), ElementOf(a));
  EXPECT_EQ(a->GetLine(a->CurrentRow()).View(), Line("PIT", "fire pit"));
  // The other window's current entry stays.
  EXPECT_EQ(b->CurrentRow(), 1);
}

TEST_F(FindInWindowsTest, AFilterThatHidesTheEntryGoesAMinimizedWindowIsRestored) {
  frame->Command(CmdNext);
  ASSERT_EQ(platform->MdiActive(), ElementOf(a));
  a->OpenFilter();
  // Only OAK passes this filter, so ASH has no row to go to until the filter is closed.
  a->SetFilterText("wood");
  ASSERT_EQ(a->RowCount(), 1);
  // This brings b back on top, so the command has to activate a as well as restore it.
  frame->Command(CmdNext);
  ElementOf(a)->minimized = true;
  Answer("ash", 0);
  frame->Command(CmdFindInWindows);
  EXPECT_FALSE(ElementOf(a)->minimized);
  EXPECT_EQ(platform->MdiActive(), ElementOf(a));
  EXPECT_FALSE(a->FilterOpen());
  EXPECT_EQ(a->RowCount(), 3);
  EXPECT_EQ(a->GetLine(a->CurrentRow()).View(), Line("ASH", "GREY FIRE"));
}

TEST_F(FindInWindowsTest, AFilterThatShowsTheEntryStays) {
  b->OpenFilter();
  // EMBER's text contains "left", so the chosen entry is already visible and the filter can stay.
  b->SetFilterText("left");
  Answer("ember", 0);
  frame->Command(CmdFindInWindows);
  EXPECT_TRUE(b->FilterOpen());
  EXPECT_EQ(b->RowCount(), 1);
}

TEST(WindowSearchTest, ChangesNeitherTheDocumentNorItsOtherViews) {
  // The search's own views leave the windows' views alone.
  MemoryFileOps files;
  Document document(files);
  auto list = std::make_unique<EntryList>();
  list->InsertUnique(Line("A", "FIRE"));
  list->InsertUnique(Line("B", "WOOD"));
  document.SetList(std::move(list));
  EntryView windowView(document);
  windowView.SetCurrentRow(1);
  WindowSearch search({{"x.mrx", &document}});
  search.SetText("fire");
  EXPECT_EQ(search.MatchCount(), 1);
  EXPECT_EQ(search.Match(0).index, 0);
  // There is one match, so index 1 is past the end; source -1 marks that, and the call is allowed.
  EXPECT_EQ(search.Match(1).source, -1);
  EXPECT_EQ(windowView.RowCount(), 2);
  EXPECT_EQ(windowView.CurrentRow(), 1);
  EXPECT_FALSE(document.Modified());
}

}  // namespace
}  // namespace mirexa::test
