// The main frame: set-up, command routing, the frame commands, closing and
// command availability.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/list_app.h"
#include "app_fixture.h"
#include "document/command_availability.h"
#include "support/memory_file_ops.h"
#include "system/safe_save.h"
#include "system/save_journal.h"

namespace mirexa::test {
namespace {

using FrameTest = AppTest;
using DiskFrameTest = DiskAppTest;

// With no settings file to read a desktop from, set-up makes the one document itself. Both the
// window's style attribute and its element are checked, since the style asks for the maximized
// state and the element shows that it was reached.
TEST_F(FrameTest, SetUpWithoutSettingsFileOpensOneMaximizedUntitledDocument) {
  frame->SetUp();
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(frame->DocumentCount, 1);
  const DocumentWindow* document = frame->Documents().front().get();
  EXPECT_TRUE(document->FileName().empty());
  EXPECT_NE(document->Attr.style & WsMaximize, 0u);
  ASSERT_NE(ElementOf(document), nullptr);
  EXPECT_TRUE(ElementOf(document)->maximized);
  EXPECT_EQ(platform->MdiActive(), ElementOf(document));
  EXPECT_TRUE(platform->messageBoxes.empty());
}

TEST_F(FrameTest, NewAddsAnEmptyUntitledDocumentOnTop) {
  frame->Command(CmdFileNew);
  frame->Command(CmdFileNew);
  ASSERT_EQ(frame->Documents().size(), 2u);
  EXPECT_EQ(frame->DocumentCount, 2);
  // New documents are appended, so back() is the newest whatever the stacking order is.
  const DocumentWindow* newest = frame->Documents().back().get();
  EXPECT_EQ(platform->MdiActive(), ElementOf(newest));
  EXPECT_EQ(newest->OwnedList()->LineCount(), 0);
}

TEST_F(FrameTest, OpenLoadsTheChosenFileIntoANewDocument) {
  const std::string path = Glossary("a.mrx", " ABC     First\r\n BCD     Second\r\n");
  DocumentWindow* document = OpenDocument(path);
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(document->FileName(), path);
  EXPECT_EQ(document->OwnedList()->LineCount(), 2);
  ASSERT_EQ(platform->fileDialogs.size(), 1u);
  EXPECT_EQ(platform->fileDialogs[0].kind, FileDialogKind::Open);
}

// Files from the command line or a drop: each in a new window after what is
// there, in order, the last one active, each read as Open reads it.
TEST_F(FrameTest, OpenFilesOpensEachInANewWindowTheLastActive) {
  frame->SetUp();
  // Without this entry the start-up document would be untouched, and OpenFiles would replace it:
  // three documents would remain, not the four expected below.
  AddEntry("KEPT", "An entry: the start-up document is in use");
  const std::string a = Glossary("a.mrx", " ABC     First\r\n");
  const std::string b = Glossary("B.MRX", " X       One\r\n Y       Two\r\n");
  // No file is written at this path. It still gets a window with the path as its caption and no
  // entries, and no message is shown.
  const std::string missing = dir.File("new.mrx");
  frame->OpenFiles({a, missing, b});

  ASSERT_EQ(frame->Documents().size(), 4u);
  EXPECT_TRUE(frame->Documents()[0]->FileName().empty());  // the start-up document stays
  EXPECT_EQ(frame->Documents()[0]->OwnedList()->LineCount(), 1);
  const std::vector<std::pair<std::string, int>> expected = {{a, 1}, {missing, 0}, {b, 2}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The start-up document keeps index 0, so the opened files begin at i + 1.
    const DocumentWindow* document = frame->Documents()[i + 1].get();
    EXPECT_EQ(document->FileName(), expected[i].first);
    EXPECT_EQ(document->OwnedList()->LineCount(), expected[i].second);
    EXPECT_EQ(ElementOf(document)->Caption(), expected[i].first);
    EXPECT_FALSE(document->IsModified());
  }
  EXPECT_EQ(platform->MdiActive(), ElementOf(frame->Documents().back().get()));
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_TRUE(platform->fileDialogs.empty());
  // Not chosen in a dialog: the dialogs still start where they did.
  EXPECT_EQ(frame->DialogFolder(), "");

  // An empty list opens nothing and replaces nothing.
  frame->OpenFiles({});
  EXPECT_EQ(frame->Documents().size(), 4u);
}

// A first start with files named shows only them, the first maximized as
// the start-up document would have been; the settings file then holds only
// them. When none of them gets a window, the start-up document is made.
TEST_F(FrameTest, FirstStartWithFilesMakesNoUntitledDocument) {
  const std::string a = Glossary("a.mrx", " ABC     First\r\n");
  const std::string b = Glossary("b.mrx", " X       One\r\n");
  const std::string folder = dir.File("folder");
  ASSERT_TRUE(dir.MakeDirectory(folder, 0700));
  // The folder comes first on purpose: it cannot be read as a glossary, so its window goes away
  // again after one message. The maximized state must then pass to a, while b, opened last, is the
  // active one.
  frame->SetUp({folder, a, b});
  ASSERT_EQ(frame->Documents().size(), 2u);
  EXPECT_EQ(frame->DocumentCount, 2);
  EXPECT_EQ(frame->Documents()[0]->FileName(), a);
  EXPECT_EQ(frame->Documents()[1]->FileName(), b);
  // The unreadable folder's window was the first made; the next took its part.
  EXPECT_TRUE(ElementOf(frame->Documents()[0].get())->maximized);
  EXPECT_EQ(platform->MdiActive(), ElementOf(frame->Documents()[1].get()));
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  // Shutting down writes the settings file that the next frame reads. Finding just a and b there
  // shows that neither the folder nor an untitled document was recorded.
  frame->ShutDown();

  NewFrame();
  frame->SetUp();
  ASSERT_EQ(frame->Documents().size(), 2u);
  EXPECT_EQ(frame->Documents()[0]->FileName(), a);
  EXPECT_EQ(frame->Documents()[1]->FileName(), b);

  // Nothing named opens: the first start's document after all.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{}, std::vector<std::string>{folder}}) {
    // Each ShutDown, also the one at the end of this loop, leaves a settings file. It has to go,
    // or the next set-up would read a desktop from it and not be a first start.
    ASSERT_EQ(dir.Files().Unlink(Names().SettingsFile.c_str()), 0);
    NewFrame();
    frame->SetUp(files);
    ASSERT_EQ(frame->Documents().size(), 1u);
    EXPECT_TRUE(frame->Documents()[0]->FileName().empty());
    EXPECT_TRUE(ElementOf(frame->Documents()[0].get())->maximized);
    frame->ShutDown();
  }
}

// Files from outside take the place of a lone untitled, empty glossary that
// nothing was done in, and of nothing else.
TEST_F(FrameTest, OpenFilesReplaceOnlyAnUntouchedLoneUntitledDocument) {
  const std::string a = Glossary("a.mrx", " ABC     First\r\n");
  const std::string empty = Glossary("empty.mrx", "");
  const std::string folder = dir.File("folder");
  ASSERT_TRUE(dir.MakeDirectory(folder, 0700));
  const struct {
    const char* label;
    std::function<void()> before;
    std::vector<std::string> files;
    bool replaced;
  } cases[] = {
      {"the start-up document", [] {}, {a}, true},
      {"a new document alone",
       [this] {
         frame->Command(CmdCloseChildren);
         frame->Command(CmdFileNew);
       },
       {a},
       true},
      {"an entry added", [this] { AddEntry("K", "Text"); }, {a}, false},
      {"an entry added and taken back",
       [this] {
         // After the undo the list is empty again, but the document has been worked in, so
         // emptiness alone does not make it replaceable.
         AddEntry("K", "Text");
         frame->Command(CmdUndo);
       },
       {a},
       false},
      {"an empty titled glossary",
       [&] {
         // The start-up document has to be closed first, so that the titled one is alone and its
         // title is the only reason to keep it.
         frame->Command(CmdCloseChildren);
         OpenDocument(empty);
       },
       {a},
       false},
      {"a second window", [this] { frame->Command(CmdFileNew); }, {a}, false},
      {"no file got a window", [] {}, {folder}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NewFrame();
    frame->SetUp();
    c.before();
    const std::size_t before = frame->Documents().size();
    // Kept for comparison only: in the replaced cases OpenFiles destroys this document, so the
    // pointer must not be followed afterwards.
    const DocumentWindow* first = frame->Documents().front().get();
    frame->OpenFiles(c.files);
    // The folder gets no window and counts 0, any other case opens one. With the start-up document
    // replaced the size is 1 + 1 - 1 = 1; with a second window it is 2 + 1 - 0 = 3.
    const std::size_t opened = c.files == std::vector<std::string>{folder} ? 0 : 1;
    ASSERT_EQ(frame->Documents().size(), before + opened - (c.replaced ? 1 : 0));
    EXPECT_EQ(frame->Documents().front().get() == first, !c.replaced);
    if (opened == 1) {
      EXPECT_EQ(frame->Documents().back()->FileName(), a);
      EXPECT_EQ(platform->MdiActive(), ElementOf(frame->Documents().back().get()));
    }
  }
}

// A file from outside tells what Open would tell of it, over its own window.
TEST_F(FrameTest, OpenFilesShowsTheMessagesOfOpen) {
  // The description of 300 characters is too long for an entry. The entry is still loaded,
  // shortened, and the message box belongs to the new document's window, not to the frame.
  const std::string longLine = Glossary("long.mrx", " ABC     " + std::string(300, 'x') + "\r\n");
  platform->messageBoxAnswers.push_back(IdOk);
  frame->OpenFiles({longLine});
  ASSERT_EQ(frame->Documents().size(), 1u);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(platform->messageBoxes[0].owner, ElementOf(frame->Documents()[0].get()));
  EXPECT_EQ(platform->messageBoxes[0].style, MbStop);
  EXPECT_NE(
      platform->messageBoxes[0].text.find(std::string(LinesShortenedMessage) + "\r" + longLine),
      std::string::npos);
  EXPECT_EQ(frame->Documents()[0]->OwnedList()->LineCount(), 1);
}

TEST_F(FrameTest, OpenFilesStopsWhenTheUserEndsTheProgram) {
  const std::string a = Glossary("a.mrx", " ABC     First\r\n");
  // The first window fails, and No to the question whether to continue asks for the end. The
  // second file is then not tried: one box is shown and no document exists.
  platform->failNextCreate = true;
  platform->messageBoxAnswers.push_back(IdNo);
  frame->OpenFiles({a, a});
  EXPECT_TRUE(frame->QuitRequested());
  EXPECT_TRUE(frame->Documents().empty());
  EXPECT_EQ(platform->messageBoxes.size(), 1u);
}

TEST_F(FrameTest, OpenCancelledLeavesTheNewEmptyDocument) {
  // Open makes its window before it shows the dialog, so a cancelled dialog leaves an empty
  // untitled document behind.
  platform->fileDialogAnswers.push_back({IdCancel, ""});
  frame->Command(CmdFileOpen);
  ASSERT_EQ(frame->Documents().size(), 1u);
  const DocumentWindow* document = frame->Documents().front().get();
  EXPECT_TRUE(document->FileName().empty());
  EXPECT_EQ(document->OwnedList()->LineCount(), 0);
  EXPECT_NE(ElementOf(document), nullptr);
}

TEST_F(FrameTest, WindowThatCannotBeCreatedShowsTheApplicationErrorBox) {
  struct Case {
    const char* label;
    CommandId command;
    DialogResult answer;
    bool quit;
  };
  const Case cases[] = {{"New, Yes continues", CmdFileNew, IdYes, false},
                        {"New, No ends the program", CmdFileNew, IdNo, true},
                        {"Open asks for no file", CmdFileOpen, IdYes, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NewFrame();
    // The window is created before a file is asked for, so when that fails Open never reaches its
    // dialog. The document count must fall back to 0 too, not just the list.
    platform->failNextCreate = true;
    platform->messageBoxAnswers.push_back(c.answer);
    frame->Command(c.command);
    ASSERT_EQ(platform->messageBoxes.size(), 1u);
    EXPECT_EQ(platform->messageBoxes[0].owner, nullptr);
    EXPECT_EQ(platform->messageBoxes[0].text, "Error code = -5. Continue?");
    EXPECT_EQ(platform->messageBoxes[0].caption, "Application Error");
    EXPECT_EQ(platform->messageBoxes[0].style, BoxStyle{20});
    EXPECT_TRUE(frame->Documents().empty());
    EXPECT_EQ(frame->DocumentCount, 0);
    EXPECT_TRUE(platform->fileDialogs.empty());
    EXPECT_EQ(frame->QuitRequested(), c.quit);
  }
  // The frame works on afterwards.
  EXPECT_NE(frame->AddDocumentWindow(), nullptr);
}

TEST_F(FrameTest, SaveAllSavesTitledAsksNameForUntitledAndPassesOverEmpty) {
  const std::string titledPath = Glossary("titled.mrx", " ABC     First\r\n");
  DocumentWindow* titled = OpenDocument(titledPath);
  AddEntry("NEW", "Added");
  frame->Command(CmdFileNew);  // untitled, no entries
  frame->Command(CmdFileNew);  // untitled, one entry
  // AddEntry works on the active document, here the newest. The one made before it stays empty,
  // which is what Save All passes over.
  AddEntry("KEY", "Description");
  DocumentWindow* untitled = frame->Documents().back().get();

  const std::string chosen = dir.File("chosen.mrx");
  platform->fileDialogAnswers.push_back({IdOk, chosen});
  frame->Command(CmdSaveAll);

  // Only the untitled document with an entry asked for a name.
  ASSERT_EQ(platform->fileDialogs.size(), 2u);  // the Open, then Save As
  EXPECT_EQ(platform->fileDialogs[1].kind, FileDialogKind::Save);
  EXPECT_EQ(platform->fileDialogs[1].owner, ElementOf(untitled));
  // The titled document goes back to its own path without a dialog, and NEW follows ABC because
  // the entries are kept in key order.
  EXPECT_EQ(ReadFileBytes(titledPath), " ABC     First\r\n NEW     Added\r\n");
  EXPECT_EQ(ReadFileBytes(chosen), " KEY     Description\r\n");
  EXPECT_FALSE(titled->IsModified());
  EXPECT_FALSE(untitled->IsModified());
  EXPECT_EQ(platform->unexpectedCalls, 0);
}

TEST_F(DiskFrameTest, SaveAllAsksBeforeOverwritingAFileChangedElsewhere) {
  // Grown by a line; or one byte changed in place with its modification
  // time put back (as cp -p, touch -r, rsync), which only the ctime tells.
  for (const bool sameSize : {false, true}) {
    SCOPED_TRACE(sameSize ? "same size, time put back" : "grown");
    // The first pass ends with a modified document still open; Save All of the second pass would
    // visit it too and ask one question more.
    frame->DestroyAllDocuments();
    platform->messageBoxes.clear();
    // Each pass has its own pair of files, so nothing the first pass wrote or changed on disk
    // plays a part in the second.
    const std::string tag = sameSize ? "2" : "1";
    const std::string mine = Glossary("mine" + tag + ".mrx", " ABC     First\r\n");
    const std::string theirs = Glossary("theirs" + tag + ".mrx", " XYZ     Last\r\n");
    OpenDocument(mine);
    AddEntry("NEW", "Added");
    DocumentWindow* changed = OpenDocument(theirs);
    AddEntry("NEW", "Added");
    const std::string elsewhere =
        sameSize ? " XYZ     Lost\r\n" : " XYZ     Last\r\n OTHER   Program\r\n";
    if (sameSize) {
      // Offset 10 is the second letter of the description: one blank, the key column of eight,
      // then L at 9 and a at 10, so "Last" becomes "Lost" with the size unchanged.
      ASSERT_TRUE(test::RewriteByteKeepingTimes(theirs, 10, 'o'));
    } else {
      ASSERT_TRUE(WriteFileBytes(theirs, elsewhere));
    }
    ASSERT_EQ(ReadFileBytes(theirs), elsewhere);

    // One answer is enough, as the file nobody else touched is saved without a question. No leaves
    // the other file's bytes alone and its document modified, so the user's changes are not lost.
    platform->messageBoxAnswers.push_back(IdNo);
    frame->Command(CmdSaveAll);
    ASSERT_EQ(platform->messageBoxes.size(), 1u);
    EXPECT_EQ(platform->messageBoxes[0].text,
              "Changed by another program since it was opened. Overwrite?\r\r" + theirs);
    EXPECT_EQ(ReadFileBytes(mine), " ABC     First\r\n NEW     Added\r\n");
    EXPECT_EQ(ReadFileBytes(theirs), elsewhere);
    EXPECT_TRUE(changed->IsModified());
    EXPECT_EQ(platform->unexpectedCalls, 0);
  }
}

// A settings file whose in-place save was killed half way is put back
// before the desktop is read from it, and the user is told once.
TEST_F(FrameTest, StartUpPutsBackAnInterruptedSaveBeforeReadingTheDesktop) {
  const std::string glossary = Glossary("a.mrx", " A       One\r\n");
  // Opening the glossary and shutting down produces a real settings file with a.mrx on its
  // desktop. Its bytes are what the recovery must bring back.
  OpenDocument(glossary);
  frame->ShutDown();
  const std::string settings = Names().SettingsFile;
  const std::string old = ReadFileBytes(settings);
  ASSERT_FALSE(old.empty());

  // What a kill in the middle of the overwrite leaves: a file half written
  // with the new bytes, and its journal.
  const std::string fresh(old.size(), 'Z');
  // The front half is new and the back half old, so the file equals neither of the two contents
  // that the journal holds.
  ASSERT_TRUE(
      WriteFileBytes(settings, fresh.substr(0, old.size() / 2) + old.substr(old.size() / 2)));
  struct stat info {};
  // The journal names its target by device and inode as well as by path, so both are read from the
  // file as it now stands on disk.
  ASSERT_EQ(dir.Files().Stat(settings.c_str(), &info), 0);
  const std::string journals = dir.File("state/mirexa");
  ASSERT_TRUE(dir.MakeDirectory(dir.File("state"), 0700));
  ASSERT_TRUE(dir.MakeDirectory(journals, 0700));
  JournalRecord record;
  record.target = settings;
  record.device = static_cast<std::uint64_t>(info.st_dev);
  record.inode = static_cast<std::uint64_t>(info.st_ino);
  record.oldBytes = old;
  record.newBytes = fresh;
  const std::string journal = JournalPathFor(journals, settings);
  ASSERT_TRUE(WriteFileBytes(journal, EncodeJournal(record)));
  ASSERT_TRUE(dir.SetMode(journal, 0600));
  // The state directory has to be set before the new frame's set-up, which looks there for
  // journals. Here it ends in a slash, while JournalPathFor was given the folder without one.
  ProgramNames names = Names();
  names.StateDirectory = journals + "/";
  SetNames(names);

  NewFrame();
  frame->SetUp();
  EXPECT_EQ(ReadFileBytes(settings), old);
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(frame->Documents()[0]->FileName(), glossary);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_EQ(
      platform->messageBoxes[0].text,
      "A save of this file was interrupted. Its earlier content has been put back.\r\r" + settings);
  EXPECT_EQ(platform->messageBoxes[0].style, MbInformation);
  // The journal is removed once the content is back, so a later start finds nothing to recover and
  // does not tell the user again.
  EXPECT_TRUE(ListDirectory(journals).empty());
}

TEST_F(FrameTest, SaveAllVisitsTheDocumentsOldestFirst) {
  for (int i = 0; i < 3; ++i) {
    frame->Command(CmdFileNew);
    AddEntry("K" + std::to_string(i), "Untitled");
  }
  // Raising the oldest window makes the stacking 1, 2, 0 from the bottom. Dialog owners in the
  // order 0, 1, 2 then prove that Save All goes by age and not by stacking.
  platform->MdiActivate(ElementOf(frame->Documents()[0].get()));  // stacking differs
  // Cancelling one dialog does not end Save All: the next document is still asked, so all three
  // answers are used.
  platform->fileDialogAnswers = {{IdCancel, ""}, {IdCancel, ""}, {IdCancel, ""}};
  frame->Command(CmdSaveAll);
  ASSERT_EQ(platform->fileDialogs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(platform->fileDialogs[i].owner, ElementOf(frame->Documents()[i].get()));
}

TEST_F(FrameTest, CloseAllKeepsEveryDocumentWhenTheSecondRefuses) {
  for (int i = 0; i < 3; ++i) {
    frame->Command(CmdFileNew);
    AddEntry("K" + std::to_string(i), "Modified");
  }
  // No gives up the changes and agrees to close, Cancel refuses. The first document has agreed but
  // must survive the second one's refusal, so no window may be destroyed before every document has
  // been asked.
  platform->messageBoxAnswers = {IdNo, IdCancel};
  frame->Command(CmdCloseChildren);

  EXPECT_EQ(platform->messageBoxes.size(), 2u);  // the third is not asked
  EXPECT_EQ(frame->Documents().size(), 3u);
  EXPECT_EQ(frame->DocumentCount, 3);
  EXPECT_EQ(platform->destroyedElements, 0);
  for (const auto& document : frame->Documents()) EXPECT_TRUE(document->IsModified());
}

TEST_F(FrameTest, CloseAllClosesEveryDocumentWhenAllAgree) {
  frame->Command(CmdFileNew);
  AddEntry("KEY", "Modified");
  frame->Command(CmdFileNew);
  platform->messageBoxAnswers = {IdNo};  // only the modified one asks
  frame->Command(CmdCloseChildren);
  EXPECT_EQ(platform->messageBoxes.size(), 1u);
  EXPECT_TRUE(frame->Documents().empty());
  EXPECT_EQ(frame->DocumentCount, 0);
  EXPECT_TRUE(platform->MdiStackingOrder().empty());
}

TEST_F(FrameTest, CanCloseAsksOldestFirstAndStopsAtTheFirstRefusal) {
  for (int i = 0; i < 3; ++i) {
    frame->Command(CmdFileNew);
    AddEntry("K" + std::to_string(i), "Modified");
  }
  // Two documents agree and the third refuses, which is enough to make the whole answer false. The
  // box owners below give the order of asking.
  platform->messageBoxAnswers = {IdNo, IdNo, IdCancel};
  EXPECT_FALSE(frame->CanClose());
  ASSERT_EQ(platform->messageBoxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(platform->messageBoxes[i].owner, ElementOf(frame->Documents()[i].get()));

  platform->messageBoxAnswers = {IdNo, IdNo, IdNo};
  EXPECT_TRUE(frame->CanClose());
  EXPECT_EQ(frame->Documents().size(), 3u);  // asking closes nothing
}

TEST_F(FrameTest, SessionEndAsksTheDocumentsAndWritesNoSettingsFile) {
  frame->Command(CmdFileNew);
  AddEntry("KEY", "Modified");
  // Refused or agreed, the query itself ends nothing: the document stays open and no settings file
  // appears. That is left to the steps that follow a session end.
  platform->messageBoxAnswers = {IdCancel};
  EXPECT_FALSE(frame->QuerySessionEnd());
  platform->messageBoxAnswers = {IdNo};
  EXPECT_TRUE(frame->QuerySessionEnd());
  EXPECT_FALSE(FileExists(Names().SettingsFile));
  EXPECT_EQ(frame->Documents().size(), 1u);
}

// Each way of ending: what is asked, whether the settings file is written,
// and whether the program has ended.
TEST_F(FrameTest, EndingTheProgram) {
  // A case runs a chain of these steps on one frame, because a close depends on what came before
  // it. After an agreed session end it asks nothing more and writes no settings file; once the
  // user has worked on, it does both again.
  enum Step { Close, SessionEnd, SessionEndSilently, WorkOn, Quit };
  struct Case {
    const char* label;
    std::vector<Step> steps;
    std::vector<DialogResult> answers;  // to "Save changes?", in order
    // Counted over all steps of the case. For the cancelled session end, the query asks once and
    // gets Cancel, then the close asks again and gets No, which makes 2; that close writes the
    // settings file as usual.
    std::size_t questions;
    bool settingsWritten;
    bool ended;
  } cases[] = {
      {"a close that the document agrees to", {Close}, {IdNo}, 1, true, true},
      {"a close that is cancelled", {Close}, {IdCancel}, 1, false, false},
      {"a session end, then its close", {SessionEnd, Close}, {IdNo}, 1, false, true},
      {"a session end without questions", {SessionEndSilently, Close}, {}, 0, false, true},
      {"a cancelled session end", {SessionEnd, Close}, {IdCancel, IdNo}, 2, true, true},
      {"a session end that the user works on after",
       {SessionEnd, WorkOn, Close},
       {IdNo, IdNo},
       2,
       true,
       true},
      {"a session end, then the loop ends", {SessionEnd, Quit}, {IdNo}, 1, false, true},
      {"the loop ends", {Quit}, {}, 0, true, true},
      {"a close after the end asks nothing", {Close, Close}, {IdNo}, 1, true, true},
  };
  for (const Case& c : cases) {
    NewFrame();
    frame->Command(CmdFileNew);
    AddEntry("KEY", "Modified");
    // A settings file from an earlier case would make this one look as if it had written its own.
    // The result is not checked, since there may be no file to remove.
    dir.Files().Unlink(Names().SettingsFile.c_str());
    platform->messageBoxes.clear();
    platform->messageBoxAnswers.assign(c.answers.begin(), c.answers.end());
    for (Step step : c.steps) {
      switch (step) {
        case Close:
          frame->RequestClose();
          break;
        case SessionEnd:
          frame->EndSession(true);
          break;
        case SessionEndSilently:
          frame->EndSession(false);
          break;
        case WorkOn:
          frame->ResumeAfterSessionEnd();
          break;
        case Quit:
          // This step no longer asks, even with a modified document: the loop is over and a
          // refusal could not keep the program running.
          frame->EndProgram();
          break;
      }
    }
    EXPECT_EQ(platform->messageBoxes.size(), c.questions) << c.label;
    EXPECT_EQ(FileExists(Names().SettingsFile), c.settingsWritten) << c.label;
    EXPECT_EQ(frame->Ended(), c.ended) << c.label;
    // Having ended and having no documents go together: a refused close must leave the document in
    // place, and a finished one must leave none.
    EXPECT_EQ(frame->Documents().empty(), c.ended) << c.label;
  }
}

TEST_F(FrameTest, ShutDownWritesTheSettingsFileThenDestroysTheDocuments) {
  frame->Command(CmdFileNew);
  frame->ShutDown();
  EXPECT_TRUE(frame->Documents().empty());
  EXPECT_EQ(frame->DocumentCount, 0);
  EXPECT_TRUE(platform->MdiStackingOrder().empty());
  // The document was written while it still had its window (flag 0x04).
  const std::string bytes = ReadFileBytes(Names().SettingsFile);
  // The index below adds up to 29, so the file has to be longer than that before the byte is read.
  ASSERT_GT(bytes.size(), 30u);
  // 0x0C includes the bit 0x04. Destroying the documents before writing would lose that bit, or
  // the document altogether, so the order inside ShutDown matters.
  EXPECT_EQ(static_cast<unsigned char>(bytes[2 + 21 + 2 + 2 + 2]), 0x0C);
}

TEST_F(FrameTest, WindowCommandsGoToTheMdiArea) {
  frame->Command(CmdFileNew);
  struct Case {
    CommandId command;
    const char* call;
  };
  const Case cases[] = {{CmdTileHorizontal, "tile-horizontal"},
                        {CmdTileVertical, "tile-vertical"},
                        {CmdCascadeChildren, "cascade"},
                        {CmdArrangeIcons, "arrange-icons"},
                        {CmdNext, "next"},
                        {CmdPrevious, "previous"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Cleared for each command, so that the comparison proves exactly one call to the MDI area and
    // no other beside it.
    platform->mdiCalls.clear();
    frame->Command(c.command);
    EXPECT_EQ(platform->mdiCalls, std::vector<std::string>{c.call});
  }
}

TEST_F(FrameTest, NextAndPreviousMoveTheActiveDocument) {
  frame->Command(CmdFileNew);
  // With a single window, Next and Previous have nowhere to go and must leave it active.
  WindowElement* only = platform->MdiActive();
  frame->Command(CmdNext);
  EXPECT_EQ(platform->MdiActive(), only);
  frame->Command(CmdPrevious);
  EXPECT_EQ(platform->MdiActive(), only);

  frame->Command(CmdFileNew);
  frame->Command(CmdFileNew);
  const std::vector<WindowElement*> before = platform->MdiStackingOrder();  // bottom first
  // With three windows the active one is before[2]. Next activates the one just below it,
  // before[1], and Previous takes that step back to before[2].
  frame->Command(CmdNext);
  EXPECT_EQ(platform->MdiActive(), before[1]);
  frame->Command(CmdPrevious);
  EXPECT_EQ(platform->MdiActive(), before[2]);
}

// A save returns without reading its folder; the idle pass after it clears
// the folder of a killed save's temporary file, and the end of the program
// clears a folder that a save at the end (the settings file's) noted.
TEST_F(FrameTest, TheIdlePassAndTheEndClearWhatKilledSavesLeft) {
  // The noted folders are kept outside the frame, so notes from an earlier test would carry over
  // into this one.
  ForgetLeftoverScans();
  const std::string dead = dir.File(".mirexa-save-77-0-1.tmp");
  const std::string live = dir.File(".mirexa-save-88-0-1.tmp");
  // The names of the two files differ in 77 and 88, and only 88 is listed as running. The file
  // with 77 is therefore left over and may go, while the one with 88 may belong to a save still
  // under way and must stay.
  dir.Memory().runningProcesses = {88};
  ASSERT_TRUE(WriteFileBytes(dead, "x"));
  ASSERT_TRUE(WriteFileBytes(live, "x"));
  const std::string path = Glossary("g.mrx", " ABC     First\r\n");
  ASSERT_NE(OpenDocument(path), nullptr);
  AddEntry("OTHER", "Another");
  frame->Command(CmdFileSave);
  EXPECT_TRUE(ReadFileBytes(path).find("OTHER") != std::string::npos);
  EXPECT_TRUE(FileExists(dead)) << "the save does not read its folder";

  frame->Idle();
  EXPECT_FALSE(FileExists(dead));
  EXPECT_TRUE(FileExists(live));

  // With the notes dropped, only the settings file's own save can note the folder again. The
  // second clean-up thus tests the end of the program and not the earlier glossary save.
  ForgetLeftoverScans();
  ASSERT_TRUE(WriteFileBytes(dead, "x"));
  frame->EndProgram();  // writes the settings file into the same folder
  EXPECT_FALSE(FileExists(dead));
  EXPECT_TRUE(FileExists(live));
  EXPECT_FALSE(LeftoverScansPending());
}

TEST_F(FrameTest, ExitAsksTheMainWindowToClose) {
  frame->Command(CmdFileNew);
  frame->Command(CmdExit);
  EXPECT_EQ(platform->closeMainWindowRequests, 1);
  EXPECT_EQ(frame->Documents().size(), 1u);  // the close itself asks and ends later
}

TEST_F(FrameTest, CommandsGoToTheActiveDocumentFirstThenTheFrame) {
  // Without a document, a document command does nothing.
  frame->Command(CmdAdd);
  frame->Command(CmdFileSave);
  frame->Command(CmdZoom);
  EXPECT_TRUE(platform->dialogs.empty());
  EXPECT_TRUE(platform->mdiCalls.empty());

  frame->Command(CmdFileNew);
  AddEntry("KEY", "Description");
  ASSERT_EQ(platform->dialogs.size(), 1u);
  EXPECT_EQ(platform->dialogs[0].dialogId, DlgAdd);
  EXPECT_EQ(frame->Documents().front()->OwnedList()->LineCount(), 1);

  // Close goes to the document, which asks and is destroyed.
  platform->messageBoxAnswers = {IdNo};
  frame->Command(CmdCloseChild);
  EXPECT_TRUE(frame->Documents().empty());

  // False means that nobody took the command: without a document there is no one to handle Add,
  // and the frame does not handle the window list items either.
  EXPECT_FALSE(frame->HandleCommand(CmdAdd));
  EXPECT_FALSE(frame->HandleCommand(CmdFirstWindowListItem));
}

TEST_F(FrameTest, AboutBox) {
  frame->Command(CmdAbout);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  const MessageBoxCall& box = platform->messageBoxes[0];
  EXPECT_EQ(box.caption, "About this program");
  EXPECT_EQ(box.style, BoxStyle{64});
  // A search by rfind from position 0 can match only at the very start, so this checks that the
  // text begins with the title line.
  EXPECT_EQ(box.text.rfind("MIREXA v2.4 - Mirexa\r", 0), 0u);
  EXPECT_NE(box.text.find("MIT"), std::string::npos);
  // The box's lines are parted by a carriage return alone, so a line feed anywhere in the text is
  // an error.
  EXPECT_EQ(box.text.find('\n'), std::string::npos);
  EXPECT_EQ(MainFrame::AboutText(), box.text);
}

TEST(MemoryUsageText, RightAlignsKilobytesInNineCharacters) {
  struct Case {
    unsigned long long freeBytes;
    unsigned long long largestBytes;
    const char* freeText;
    const char* largestText;
  };
  // Bytes are divided by 1024 and rounded down, so 1023 gives 0 and 2047 gives 1. Nine characters
  // are a minimum width: a figure of ten or eleven digits is written in full and just makes the
  // line longer.
  const Case cases[] = {
      {0, 0, "        0", "        0"},
      {1023, 1024, "        0", "        1"},  // rounded down
      {1024ULL * 999999999, 2047, "999999999", "        1"},
      {1024ULL * 1000000000, 1024ULL * 12345678901ULL, "1000000000", "12345678901"},  // wider
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainFrame::MemoryUsageText(c.freeBytes, c.largestBytes),
              std::string("\rFree memory   : ") + c.freeText +
                  " kb\r\rLargest block : " + c.largestText + " kb");
  }
}

TEST_F(DiskFrameTest, MemoryUsageBoxShowsMeasuredFigures) {
  frame->Command(CmdMemoryUsage);
  ASSERT_EQ(platform->messageBoxes.size(), 1u);
  const MessageBoxCall& box = platform->messageBoxes[0];
  EXPECT_EQ(box.caption, "Memory usage");
  EXPECT_EQ(box.style, BoxStyle{64});
  std::smatch match;
  // These figures are not scripted and differ from run to run, so only the layout and their
  // relation can be checked: some memory is free, and the largest block is no bigger than that.
  ASSERT_TRUE(std::regex_match(
      box.text, match,
      std::regex("\rFree memory   : +([0-9]+) kb\r\rLargest block : +([0-9]+) kb")));
  const unsigned long long freeKb = std::stoull(match[1]);
  const unsigned long long largestKb = std::stoull(match[2]);
  EXPECT_GT(freeKb, 0u);
  EXPECT_LE(largestKb, freeKb);
}

// The box's figures come from the system: free memory as it says, the
// largest block no more than the free memory nor the address space left.
TEST_F(FrameTest, MemoryUsageBoxReportsTheSystemsFigures) {
  constexpr std::uint64_t MiB = 1024 * 1024;
  struct Case {
    const char* label;
    // The order is free memory, address space limit, and memory already mapped, with a limit of 0
    // for none. A limit of 300 MiB with 100 mapped leaves 200 MiB, which is 204800 kb and less
    // than the 524288 kb free. With 150 mapped under a limit of 100 the result is 0; the unsigned
    // subtraction must not wrap round to a huge number.
    MemoryFigures figures;
    const char* text;
  } cases[] = {
      {"no limit",
       {512 * MiB, 0, 100 * MiB},
       "\rFree memory   :    524288 kb\r\rLargest block :    524288 kb"},
      {"limited address space",
       {512 * MiB, 300 * MiB, 100 * MiB},
       "\rFree memory   :    524288 kb\r\rLargest block :    204800 kb"},
      {"all mapped",
       {512 * MiB, 100 * MiB, 150 * MiB},
       "\rFree memory   :    524288 kb\r\rLargest block :         0 kb"},
      {"nothing known",
       {0, 0, 0},
       "\rFree memory   :         0 kb\r\rLargest block :         0 kb"},
  };
  for (const Case& c : cases) {
    MemoryFileOps system;
    system.figures = c.figures;
    // This frame shares the fixture's platform and registry and differs only in where its memory
    // figures come from. The command works without a set-up.
    MainFrame scripted(*platform, *registry, system);
    platform->messageBoxes.clear();
    scripted.Command(CmdMemoryUsage);
    ASSERT_EQ(platform->messageBoxes.size(), 1u) << c.label;
    EXPECT_EQ(platform->messageBoxes[0].text, c.text) << c.label;
  }
}

// The states of every switched command, by id.
std::map<CommandId, bool> States(const FakePlatform& platform) {
  // Reading with at() throws for a command whose state was never set, so a forgotten command fails
  // the test and is not taken for a disabled one.
  std::map<CommandId, bool> states;
  for (CommandGroup group : {CommandGroup::Document, CommandGroup::Entry})
    for (const CommandEntry* command : CommandsOf(group))
      states[command->id] = platform.commandEnabled.at(command->id);
  return states;
}

TEST_F(FrameTest, AvailabilityFollowsTheActiveDocument) {
  struct Expect {
    bool documents;
    bool edit;  // Change, Delete, Find Key, Find Description
    // Becomes true only after a search in the active document.
    bool findAgain;
    // Needs at least two entries, as a single one cannot share its key with another.
    bool duplicates;
  };
  auto check = [this](const char* label, Expect e) {
    SCOPED_TRACE(label);
    // Without this, a state left from the previous check could hide that the idle pass no longer
    // sets a command.
    platform->commandEnabled.clear();
    frame->Idle();
    const std::map<CommandId, bool> states = States(*platform);
    for (const CommandEntry* command : CommandsOf(CommandGroup::Document))
      EXPECT_EQ(states.at(command->id), e.documents) << command->id;
    for (CommandId id : {CmdChange, CmdDelete, CmdFindKey, CmdFindDescription})
      EXPECT_EQ(states.at(id), e.edit) << id;
    EXPECT_EQ(states.at(CmdFindAgain), e.findAgain);
    EXPECT_EQ(states.at(CmdDuplicateKeys), e.duplicates);
  };

  check("no document", {false, false, false, false});
  frame->Command(CmdFileNew);
  check("empty document", {true, false, false, false});
  AddEntry("ABC", "First");
  check("one entry", {true, true, false, false});
  AddEntry("BCD", "Second");
  check("two entries", {true, true, false, true});
  platform->dialogAnswers.push_back({IdOk, {"B"}});
  frame->Command(CmdFindKey);
  check("after a search", {true, true, true, true});

  // A second, empty document: the states follow the active one.
  WindowElement* full = platform->MdiActive();
  frame->Command(CmdFileNew);
  check("empty document active", {true, false, false, false});
  // The search was made in this document, so Find Again comes back with it. The state belongs to
  // the document and not to the frame.
  platform->MdiActivate(full);
  check("full document active again", {true, true, true, true});

  platform->messageBoxAnswers = {IdNo};  // the modified one asks
  frame->Command(CmdCloseChildren);
  check("all closed", {false, false, false, false});

  // New, Open, Exit, About and Memory usage are never switched.
  std::set<CommandId> switched;
  // The list of calls is not cleared in this test, so it covers every idle pass from no document
  // to all closed.
  for (const auto& call : platform->commandStateCalls) switched.insert(call.first);
  for (CommandId id : {CmdFileNew, CmdFileOpen, CmdExit, CmdAbout, CmdMemoryUsage, CmdHome, CmdEnd})
    EXPECT_EQ(switched.count(id), 0u) << id;
}

TEST_F(FrameTest, FrameStepGreysEntryCommandsAndTheDocumentStepFollows) {
  frame->Command(CmdFileNew);
  AddEntry("ABC", "First");

  platform->commandStateCalls.clear();
  // The frame's step alone switches the document commands on and the entry commands off, whatever
  // the document holds, and in the order of the command table. The document's step then has to
  // correct the entry commands.
  frame->UpdateCommandAvailability();
  std::vector<std::pair<CommandId, bool>> expected;
  for (const CommandEntry* command : CommandsOf(CommandGroup::Document))
    expected.emplace_back(command->id, true);
  const std::vector<const CommandEntry*> entrySet = CommandsOf(CommandGroup::Entry);
  for (const CommandEntry* command : entrySet) expected.emplace_back(command->id, false);
  EXPECT_EQ(platform->commandStateCalls, expected);

  platform->commandStateCalls.clear();
  frame->Idle();
  // Idle repeats the frame's step and then sets each entry command once more for the document. The
  // document's calls therefore start at index expected.size().
  ASSERT_EQ(platform->commandStateCalls.size(), expected.size() + entrySet.size());
  // The document's own step comes last and enables Change.
  EXPECT_EQ(platform->commandStateCalls[expected.size()], std::make_pair(CmdChange, true));
}

TEST(ListAppTest, SetsUpTheFrameAndRunsTheIdleStep) {
  TestFolder dir;
  // The names apply to the whole process and must be in place before the set-up, so that the
  // settings file is looked for in the test's folder.
  ProgramNames names;
  names.SettingsFile = dir.File("MIREXA.SET");
  SetNames(names);
  {
    // The inner block destroys the app and then the platform while the names still point into the
    // test's folder and the folder still exists.
    FakePlatform platform;
    ListApp app(platform, dir.Files());
    EXPECT_EQ(app.Status(), 0);
    EXPECT_TRUE(app.Frame().Documents().empty());
    app.SetUpFrame();
    EXPECT_EQ(app.Frame().Documents().size(), 1u);
    app.IdleHook();
    EXPECT_TRUE(platform.commandEnabled.at(CmdAdd));
    EXPECT_FALSE(platform.commandEnabled.at(CmdChange));
    app.SetStatus(-5);
    EXPECT_EQ(app.Status(), -5);
  }
  // Puts the default names back, so that tests run later in the same process do not use a path in
  // this test's folder.
  SetNames(ProgramNames{});
}

}  // namespace
}  // namespace mirexa::test
