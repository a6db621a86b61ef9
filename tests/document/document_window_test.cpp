// The document window's state, file commands, close question and caption.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "document/document_fixture.h"
#include "framework/object_stream.h"
#include "listview/string_list_view.h"
#include "resources/commands.h"

namespace mirexa::test {
namespace {

namespace fs = std::filesystem;

// Drives document windows through opening, merging, saving, closing and restoring, and checks the
// entries, name, modified mark and caption they are left with. Answers to dialogs and message
// boxes are queued before a command and used in the order of the questions, so a test queues just
// what the command will ask. DocumentTest and PersistTest keep their files in memory;
// DiskDocumentTest uses the disk for times and permissions. PersistTest compares settings records
// byte by byte and builds windows from them again. The lines A to D sort in that order.
const std::string A = Line("A", "ONE");
const std::string B = Line("B", "TWO");
const std::string C = Line("C", "THREE");
const std::string D = Line("D", "FOUR");

// States the caption rule a second time, apart from the document's own code, so that Title is
// checked against it. An untitled modified document gives "<>".
std::string Captioned(const DocumentWindow& document) {
  return document.IsModified() ? "<" + document.FileName() + ">" : document.FileName();
}

TEST_F(DocumentTest, FirstDocumentIsMaximizedAndOthersAreNot) {
  DocumentWindow& first = NewDocument();
  DocumentWindow& second = NewDocument();
  EXPECT_EQ(frame.DocumentCount, 2);
  EXPECT_EQ(first.Attr.style, DocumentWindowStyle | WsMaximize);
  EXPECT_EQ(second.Attr.style, DocumentWindowStyle);
  // Masked, so that other flags of the window do not matter here.
  EXPECT_EQ(second.Flags & WfMdiChild, WfMdiChild);
  EXPECT_EQ(second.RowFont().FontSpec.height, 15);
  EXPECT_EQ(second.Title(), "");
  // LastRow is the index of the last row and not a count, so an empty list gives -1.
  EXPECT_EQ(second.LastRow(), -1);

  frame.DestroyDocument(&first);
  EXPECT_EQ(frame.DocumentCount, 1);
  EXPECT_EQ(platform.destroyedElements, 1);
  // The rule looks at the count, not at which document came first.
  EXPECT_EQ(NewDocument().Attr.style & WsMaximize, 0u);
  // Brings the count back to 0, after which a new document is maximized like the first one.
  frame.DestroyAllDocuments();
  EXPECT_EQ(frame.DocumentCount, 0);
  EXPECT_EQ(NewDocument().Attr.style & WsMaximize, WsMaximize);
}

// What each event leaves of the document's state, from one starting point:
// docs/start.mrx opened (lines A, B, C), Find Key "B" done, not modified.
struct LifecycleCase {
  const char* event;
  // Returns the document to be checked, which need not be the one passed in: the constructor and
  // restore cases hand back a new one.
  std::function<DocumentWindow&(DocumentWindow&)> act;
  std::string fileName;  // relative to the temporary directory; "" for untitled
  int lines;             // -1: the document holds no list
  bool modified;
  SearchKindValue search;
};

TEST_F(DocumentTest, EveryEventLeavesTheStateItShould) {
  TypeRegistry registry;
  // The streams below need the list view types registered before they write or read a document.
  RegisterListViewTypes(registry);
  // D is not in the starting file, so this adds a fourth line and sets the mark.
  auto addD = [this](DocumentWindow& d) {
    AnswerDialog({"D", "FOUR"});
    d.AddEntry();
  };
  using S = SearchKindValue;
  const std::string start = "docs/start.mrx";
  // Opening other.mrx leaves its two lines, merging it gives 3 + 2 = 5. The search outlives
  // merges, edits and Save, but is forgotten by Open, by Save As and by a restore. A failed Save
  // As forgets it too and takes the new name, though the mark stays.
  const std::vector<LifecycleCase> cases = {
      {"constructor", [&](DocumentWindow&) -> DocumentWindow& { return NewDocument(); }, "", 0,
       false, S::None},
      {"restore",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // The record carries the name but not the entries. The new window reads the three lines
         // from the file again.
         ObjectStream out(registry);
         d.Persist(out);
         ObjectStream in(out.Bytes(), registry);
         return frame.AdoptDocument(std::make_unique<DocumentWindow>(in, frame));
       },
       start, 3, false, S::None},
      {"open confirmed",
       [&](DocumentWindow& d) -> DocumentWindow& {
         AnswerFile(dir.File("other.mrx"));
         d.OpenFile();
         return d;
       },
       "other.mrx", 2, false, S::None},
      {"merge that adds lines",
       [&](DocumentWindow& d) -> DocumentWindow& {
         AnswerFile(dir.File("other.mrx"));
         d.MergeFile();
         return d;
       },
       start, 5, true, S::Key},
      {"merge that adds nothing",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // Merging the document's own file finds all three lines present, so the mark stays off.
         AnswerFile(d.FileName());
         d.MergeFile();
         return d;
       },
       start, 3, false, S::Key},
      {"add",
       [&](DocumentWindow& d) -> DocumentWindow& {
         addD(d);
         return d;
       },
       start, 4, true, S::Key},
      {"change",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // One line gives way to another, so the count stays at 3.
         AnswerDialog({"BB", "TWO"});
         d.ChangeEntry();
         return d;
       },
       start, 3, true, S::Key},
      {"delete",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // Deleting needs no text, just OK. One of the three lines goes.
         AnswerDialog({});
         d.DeleteEntry();
         return d;
       },
       start, 2, true, S::Key},
      {"find",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // A later search takes the place of the earlier one: the kind turns from Key to
         // Description, and the document is not modified by it.
         AnswerDialog({"THREE"});
         d.FindDescription();
         return d;
       },
       start, 3, false, S::Description},
      {"save, complete write",
       [&](DocumentWindow& d) -> DocumentWindow& {
         addD(d);
         d.SaveFile();
         return d;
       },
       start, 4, false, S::Key},
      {"save, failed write",
       [&](DocumentWindow& d) -> DocumentWindow& {
         addD(d);
         // Moving the folder away leaves the document's path without a directory, so the write
         // fails. The added line and the mark have to survive that.
         dir.Rename(dir.File("docs"), dir.File("gone"));
         platform.messageBoxAnswers.push_back(IdOk);
         d.SaveFile();
         return d;
       },
       start, 4, true, S::Key},
      {"save as, complete write",
       [&](DocumentWindow& d) -> DocumentWindow& {
         addD(d);
         AnswerFile(dir.File("chosen.mrx"));
         d.SaveFileAs();
         return d;
       },
       "chosen.mrx", 4, false, S::None},
      {"save as, failed write",
       [&](DocumentWindow& d) -> DocumentWindow& {
         addD(d);
         // This folder is never made. The write fails, and the document still goes by the chosen
         // name.
         AnswerFile(dir.File("missing/chosen.mrx"));
         platform.messageBoxAnswers.push_back(IdOk);
         d.SaveFileAs();
         return d;
       },
       "missing/chosen.mrx", 4, true, S::None},
      {"persist",
       [&](DocumentWindow& d) -> DocumentWindow& {
         // Persist gives up the list, hence -1, but does not touch the name, the mark or the
         // search.
         addD(d);
         ObjectStream out(registry);
         d.Persist(out);
         return d;
       },
       start, -1, true, S::Key},
  };

  for (const LifecycleCase& c : cases) {
    SCOPED_TRACE(c.event);
    frame.DestroyAllDocuments();
    dir.RemoveAll(dir.File("docs"));
    // The failed save case has renamed docs to gone. Both have to go before the folder is made
    // again, or a later case would start from leftovers.
    dir.RemoveAll(dir.File("gone"));
    dir.MakeDirectory(dir.File("docs"));
    ASSERT_TRUE(WriteFileBytes(dir.File(start), FileOf({A, B, C})));
    ASSERT_TRUE(WriteFileBytes(dir.File("other.mrx"), FileOf({D, Line("E", "FIVE")})));

    DocumentWindow& first = NewDocument();
    AnswerFile(dir.File(start));
    first.OpenFile();
    AnswerDialog({"B"});
    first.FindKey();
    // Makes sure of the common starting point first, so that a fault in reaching it is not taken
    // for an effect of the event.
    ASSERT_EQ(Lines(first).size(), 3u);
    ASSERT_EQ(first.SearchKind(), S::Key);
    ASSERT_FALSE(first.IsModified());

    DocumentWindow& document = c.act(first);

    // Untitled is compared as an empty string and not turned into a path of the temporary folder.
    EXPECT_EQ(document.FileName(), c.fileName.empty() ? "" : dir.File(c.fileName));
    if (c.lines < 0)
      EXPECT_EQ(document.OwnedList(), nullptr);
    else
      EXPECT_EQ(Lines(document).size(), static_cast<size_t>(c.lines));
    EXPECT_EQ(document.IsModified(), c.modified);
    EXPECT_EQ(document.SearchKind(), c.search);
    // With no search remembered, neither of its two texts may be left behind.
    if (c.search == S::None) {
      EXPECT_EQ(document.SearchKey(), "");
      EXPECT_EQ(document.SearchText(), "");
    }
    // The caption is the name, in angle brackets exactly while modified.
    EXPECT_EQ(document.Title(), Captioned(document));
    // The restore case adopts a document without making a screen window for it, so there may be no
    // element to compare.
    if (FakeWindowElement* element = platform.ElementOf(document)) {
      EXPECT_EQ(element->Caption(), document.Title());
    }
    // TearDown checks this as well, but here the trace names the event that caused it.
    EXPECT_EQ(platform.unexpectedCalls, 0);
  }
}

TEST_F(DocumentTest, SettingTheModifiedMarkTwiceActsOnlyOnce) {
  DocumentWindow& document = DocumentWith({A});
  FakeWindowElement& element = ElementOf(document);
  // Filling the document may have redrawn it already, so the test counts from here.
  const int before = element.invalidations;

  document.SetModified(false);  // already clear: nothing at all
  EXPECT_EQ(element.invalidations, before);

  document.SetModified(true);
  EXPECT_EQ(element.Caption(), "<>");
  // One redraw, without erasing the background, for the change of the mark. Setting it again below
  // adds none.
  EXPECT_EQ(element.invalidations, before + 1);
  EXPECT_EQ(element.erasingInvalidations, 0);

  document.SetModified(true);
  EXPECT_EQ(element.invalidations, before + 1);

  document.SetModified(false);
  EXPECT_EQ(element.Caption(), "");
}

// The close question: what each answer leads to, and what the window keeps.
TEST_F(DocumentTest, QueryCloseFollowsTheAnswerAndTheSave) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool named;  // a file name in a directory that exists
    DialogResult answer;
    bool saveAsCancelled;
    // What QueryClose returns: true lets the window close.
    bool expected;
    // After No the window may close with its mark still set, because nothing was saved.
    bool modifiedAfter;
  };
  const std::vector<Case> cases = {
      {"yes, saved", {A}, true, IdYes, false, true, false},
      {"yes, an emptied glossary is written as an empty file", {}, true, IdYes, false, true, false},
      {"yes, untitled and Save As cancelled", {A}, false, IdYes, true, false, true},
      {"no drops the changes", {A}, true, IdNo, false, true, true},
      {"cancel", {A}, true, IdCancel, false, false, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    frame.DestroyAllDocuments();
    // The recorded boxes add up over the cases; cleared here, the count of 1 below belongs to this
    // case alone.
    platform.messageBoxes.clear();
    DocumentWindow& document = DocumentWith(c.lines);
    const std::string name = dir.File("q" + std::to_string(i) + ".mrx");
    if (c.named) {
      // Name the document: Save As when it has entries, else Open of a new name.
      AnswerFile(name);
      // An untitled document without entries has nothing to save, so Save As would not ask for a
      // name. Opening a file that does not exist gives it one.
      if (c.lines.empty())
        document.OpenFile();
      else
        document.SaveFileAs();
    }
    // Has to come after the naming, since both Open and a complete Save As leave the document
    // unmodified.
    document.SetModified(true);
    platform.messageBoxAnswers.push_back(c.answer);
    // Yes on an untitled document leads on to the Save As dialog, which needs an answer of its
    // own.
    if (c.saveAsCancelled) CancelFile();

    EXPECT_EQ(document.QueryClose(), c.expected);
    EXPECT_EQ(document.IsModified(), c.modifiedAfter);
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    const MessageBoxCall& box = platform.messageBoxes[0];
    EXPECT_EQ(box.text, "Save changes?\r\r" + document.FileName());
    EXPECT_EQ(box.caption, Names().ExeName);
    EXPECT_EQ(box.style, MbQuestion);
    EXPECT_EQ(box.owner, document.Element());
  }
}

TEST_F(DocumentTest, QueryCloseOfAnUnmodifiedDocumentAsksNothing) {
  DocumentWindow& document = DocumentWith({A});
  EXPECT_TRUE(document.QueryClose());
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(DocumentTest, YesWhenTheSaveFailsKeepsTheWindowOpen) {
  DocumentWindow& document = DocumentWith({A});
  AnswerFile(dir.File("missing/a.mrx"));
  platform.messageBoxAnswers.push_back(IdOk);  // "Unable to create file"
  // The write fails, but the document keeps the chosen name. That makes it a named document whose
  // next save will fail too.
  document.SaveFileAs();
  ASSERT_EQ(document.FileName(), dir.File("missing/a.mrx"));
  document.SetModified(true);

  platform.messageBoxAnswers.push_back(IdYes);
  platform.messageBoxAnswers.push_back(IdOk);  // the write error again
  // Yes was a wish to keep the entries. As they could not be written, closing is refused and the
  // mark stays.
  EXPECT_FALSE(document.QueryClose());
  EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentTest, CloseWindowDestroysOnlyWhenAllowed) {
  DocumentWindow& document = DocumentWith({A});
  document.SetModified(true);
  platform.messageBoxAnswers.push_back(IdCancel);
  // True says that the command was handled here, not that the window closed.
  EXPECT_TRUE(document.HandleCommand(CmdCloseChild));
  EXPECT_EQ(frame.Documents().size(), 1u);

  platform.messageBoxAnswers.push_back(IdNo);
  // The document is destroyed by this call. Its reference must not be used below, so the checks go
  // through the frame and the platform.
  EXPECT_TRUE(document.HandleCommand(CmdCloseChild));
  EXPECT_TRUE(frame.Documents().empty());
  EXPECT_EQ(frame.DocumentCount, 0);
  EXPECT_EQ(platform.destroyedElements, 1);
}

TEST_F(DocumentTest, OpenAsksPresetsAndLoads) {
  // B stands before A in the file; the list puts them in order on loading.
  ASSERT_TRUE(WriteFileBytes(dir.File("g.mrx"), FileOf({B, A})));
  DocumentWindow& document = DocumentWith({C});
  document.SetModified(true);

  // Cancel to the question: no file dialog, nothing changes.
  platform.messageBoxAnswers.push_back(IdCancel);
  document.OpenFile();
  EXPECT_TRUE(platform.fileDialogs.empty());
  EXPECT_EQ(Lines(document), std::vector<std::string>{C});

  // No to the question, then the dialog cancelled: still unchanged.
  platform.messageBoxAnswers.push_back(IdNo);
  CancelFile();
  document.OpenFile();
  ASSERT_EQ(platform.fileDialogs.size(), 1u);
  // No file has been chosen yet, so the pattern comes without a folder.
  EXPECT_EQ(platform.fileDialogs[0].pathIn, "*.MRX");
  EXPECT_EQ(platform.fileDialogs[0].caption, "File Open");
  EXPECT_EQ(platform.fileDialogs[0].kind, FileDialogKind::Open);
  EXPECT_EQ(platform.fileDialogs[0].owner, document.Element());
  EXPECT_EQ(Lines(document), std::vector<std::string>{C});
  // No agrees to lose the changes, but they are dropped only when a file is really opened. After
  // the cancelled dialog the mark is still there.
  EXPECT_TRUE(document.IsModified());

  platform.messageBoxAnswers.push_back(IdNo);
  AnswerFile(dir.File("g.mrx"));
  document.OpenFile();
  EXPECT_EQ(Lines(document), (std::vector<std::string>{A, B}));
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(ElementOf(document).Caption(), dir.File("g.mrx"));
}

TEST_F(DocumentTest, OpenOfAMissingFileThenAddAndSaveCreatesIt) {
  DocumentWindow& document = NewDocument();
  const std::string name = dir.File("new.mrx");
  AnswerFile(name);
  // A name without a file opens as an empty document of that name, with no message.
  document.OpenFile();
  EXPECT_EQ(document.FileName(), name);
  EXPECT_TRUE(Lines(document).empty());
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(platform.messageBoxes.empty());

  AnswerDialog({"K", "KEY"});
  document.AddEntry();
  // Nothing is asked here: there was no file at Open and there is none now, so nothing of anyone
  // else's could be overwritten.
  document.SaveFile();
  EXPECT_EQ(ReadFileBytes(name), FileOf({Line("K", "KEY")}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(ElementOf(document).Caption(), name);
}

TEST_F(DocumentTest, MergeOfTheOwnFileAddsNothingAndRedrawsNothing) {
  const std::string name = dir.File("own.mrx");
  ASSERT_TRUE(WriteFileBytes(name, FileOf({A, B})));
  DocumentWindow& document = NewDocument();
  AnswerFile(name);
  document.OpenFile();
  FakeWindowElement& element = ElementOf(document);
  const int before = element.invalidations;

  AnswerFile(name);
  document.MergeFile();
  EXPECT_EQ(platform.fileDialogs.back().caption, "File Merge");
  // It starts where the Open before it chose its file.
  EXPECT_EQ(platform.fileDialogs.back().pathIn, dir.Path() + "/*.MRX");
  EXPECT_EQ(platform.fileDialogs.back().kind, FileDialogKind::Open);
  EXPECT_FALSE(document.IsModified());
  // Both lines were present already, so not even a redraw follows.
  EXPECT_EQ(element.invalidations, before);
  EXPECT_EQ(element.Caption(), name);
}

TEST_F(DocumentTest, MergeKeepsTheCurrentLineCurrent) {
  ASSERT_TRUE(WriteFileBytes(dir.File("m.mrx"), FileOf({A, B, Line("BA", "X")})));
  DocumentWindow& document = DocumentWith({C, D});
  // The merge brings A, B and BA in before C. D moves from row 1 to row 4 and has to stay the
  // current line.
  document.SetCurrentRow(1);  // D
  AnswerFile(dir.File("m.mrx"));
  document.MergeFile();
  EXPECT_EQ(Lines(document).size(), 5u);
  EXPECT_EQ(document.LastRow(), 4);
  EXPECT_EQ(document.CurrentRow(), 4);  // D, now last
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(document.FileName(), "");
  // At least one redraw that erases, since the rows have moved. The exact number is left open.
  EXPECT_GE(ElementOf(document).erasingInvalidations, 1);
}

TEST_F(DocumentTest, MergeIntoAnEmptyDocumentMakesRowZeroCurrent) {
  ASSERT_TRUE(WriteFileBytes(dir.File("m.mrx"), FileOf({A, B})));
  DocumentWindow& document = NewDocument();
  AnswerFile(dir.File("m.mrx"));
  // An empty list has no current line to keep, so the first row becomes current. The merged file
  // does not give its name to the document, hence the empty brackets below.
  document.MergeFile();
  EXPECT_EQ(document.LastRow(), 1);
  EXPECT_EQ(document.CurrentRow(), 0);
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(ElementOf(document).Caption(), "<>");
}

// One folder for the run, shared by every document and all three dialogs:
// that of the last file chosen; a cancelled dialog leaves it.
TEST_F(DocumentTest, FileDialogsStartInTheFolderOfTheLastChosenFile) {
  dir.MakeDirectory(dir.File("one"));
  dir.MakeDirectory(dir.File("two"));
  const std::string named = dir.File("two/named.mrx");
  ASSERT_TRUE(WriteFileBytes(named, FileOf({A})));
  DocumentWindow& first = DocumentWith({B});
  DocumentWindow& second = NewDocument();
  // Kept for the last check: the remembered folder belongs to the frame, and the working directory
  // of the process must not move with it.
  const std::string cwd = fs::current_path().string();

  // Nothing chosen yet: the start-up directory, and a named document's own folder.
  CancelFile();
  first.SaveFileAs();
  EXPECT_EQ(platform.fileDialogs.back().pathIn, "");
  AnswerFile(named);
  second.OpenFile();
  // The Save As cancelled before this set no folder, so there is still just the pattern.
  EXPECT_EQ(platform.fileDialogs.back().pathIn, "*.MRX");
  CancelFile();
  second.SaveFileAs();
  EXPECT_EQ(platform.fileDialogs.back().pathIn, named);

  AnswerFile(dir.File("one/new.mrx"));
  // The first document chooses a file in folder one. The second is asked next and starts there as
  // well, although its own file lies in folder two.
  first.SaveFileAs();
  const std::string one = dir.Path() + "/one/";
  CancelFile();
  second.MergeFile();
  EXPECT_EQ(platform.fileDialogs.back().pathIn, one + "*.MRX");
  CancelFile();
  second.SaveFileAs();  // its own name, in the remembered folder
  EXPECT_EQ(platform.fileDialogs.back().pathIn, one + "named.mrx");
  CancelFile();
  first.OpenFile();
  EXPECT_EQ(platform.fileDialogs.back().pathIn, one + "*.MRX");

  // A new name in the root directory (Open takes names that do not exist).
  AnswerFile("/mirexa-never-written.mrx");
  second.OpenFile();
  CancelFile();
  first.SaveFileAs();
  // The remembered folder is the root, which already ends in a slash: the name has to come out as
  // /new.mrx, without a doubled slash.
  EXPECT_EQ(platform.fileDialogs.back().pathIn, "/new.mrx");
  EXPECT_EQ(frame.DialogFolder(), "/");
  EXPECT_EQ(fs::current_path().string(), cwd);
}

TEST_F(DocumentTest, AnEmptyUntitledDocumentHasNothingToSave) {
  DocumentWindow& document = NewDocument();
  document.SetModified(true);
  // With neither a name nor entries, Save and Save As both return without a dialog, and the mark
  // stays set.
  document.SaveFile();
  document.SaveFileAs();
  EXPECT_TRUE(platform.fileDialogs.empty());
  EXPECT_TRUE(document.IsModified());
  // The question is asked; Yes closes it as No does, since nothing is lost.
  for (DialogResult answer : {IdYes, IdNo}) {
    platform.messageBoxAnswers.push_back(answer);
    // QueryClose just gives the answer and destroys nothing, so the same document can be asked
    // three times.
    EXPECT_TRUE(document.QueryClose());
  }
  platform.messageBoxAnswers.push_back(IdCancel);
  EXPECT_FALSE(document.QueryClose());
  EXPECT_EQ(platform.messageBoxes.size(), 3u);
}

TEST_F(DocumentTest, SaveOfAnUntitledDocumentAsksForAName) {
  DocumentWindow& document = DocumentWith({B, A});
  const std::string name = dir.File("as.mrx");
  AnswerFile(name);
  // Without a name, Save turns into Save As: the dialog has that caption and offers no name.
  document.SaveFile();
  ASSERT_EQ(platform.fileDialogs.size(), 1u);
  EXPECT_EQ(platform.fileDialogs[0].caption, "File Save As");
  EXPECT_EQ(platform.fileDialogs[0].kind, FileDialogKind::Save);
  EXPECT_EQ(platform.fileDialogs[0].pathIn, "");
  // The lines are written in the order of the list, A before B, not in the order they were put in.
  EXPECT_EQ(ReadFileBytes(name), FileOf({A, B}));
  EXPECT_EQ(document.FileName(), name);

  // Save As again presets the current name; Save writes unmodified documents too.
  CancelFile();
  document.SaveFileAs();
  EXPECT_EQ(platform.fileDialogs[1].pathIn, name);
  ASSERT_TRUE(WriteFileBytes(name, "changed outside\r\n"));
  // The file changed behind the document's back: the user is asked first.
  platform.messageBoxAnswers.push_back(IdYes);
  document.SaveFile();
  EXPECT_EQ(ReadFileBytes(name), FileOf({A, B}));
}

// A file that another program changed after the document read or wrote it
// is overwritten only when the user says so; No keeps both as they are.
TEST_F(DiskDocumentTest, AFileChangedByAnotherProgramIsOverwrittenOnlyAfterAsking) {
  // Another size: a rewrite within the clock tick of the read keeps the time.
  const std::string theirs = FileOf({B, Line("D", "FOUR")});
  // Each case changes the file in its own way after the document has read it. "same size" rewrites
  // one byte and puts the times back, so neither the size nor the modification time gives it away.
  const struct {
    const char* label;
    const char* change;  // "write": other bytes; "touch": same bytes, another time; "replace"
    DialogResult answer;
    bool viaClose;  // the close question's save rather than Save
  } cases[] = {
      {"written, No", "write", IdNo, false},
      {"written, Yes", "write", IdYes, false},
      {"same bytes, new time, No", "touch", IdNo, false},
      {"one byte, same size, time put back, No", "same size", IdNo, false},
      {"one byte, same size, time put back, close question's save, No", "same size", IdNo, true},
      {"replaced by another file, No", "replace", IdNo, false},
      {"written, close question's save, No", "write", IdNo, true},
      {"written, close question's save, Yes", "write", IdYes, true},
  };
  // Gives each case a file of its own, so none meets what an earlier one wrote.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    frame.DestroyAllDocuments();
    platform.messageBoxes.clear();
    const std::string name = dir.File("c" + std::to_string(n++) + ".mrx");
    ASSERT_TRUE(WriteFileBytes(name, FileOf({A})));
    DocumentWindow& document = NewDocument();
    AnswerFile(name);
    document.OpenFile();
    // The document now holds A and C, which is neither the original file nor the other program's
    // version. The bytes on the disk therefore tell who wrote last.
    AnswerDialog({"C", "THREE"});
    document.AddEntry();

    const std::string change = c.change;
    if (change == "write") {
      ASSERT_TRUE(WriteFileBytes(name, theirs));
    }
    if (change == "replace") {
      // The new file has the bytes of the old one. The old one is moved aside, not deleted, so
      // both exist at once and the name leads to a different file with the same content.
      ASSERT_TRUE(WriteFileBytes(dir.File("other"), FileOf({A})));
      ASSERT_EQ(std::rename(name.c_str(), dir.File("aside").c_str()), 0);
      ASSERT_EQ(std::rename(dir.File("other").c_str(), name.c_str()), 0);
    }
    if (change == "touch") {
      // The first entry is the access time, left alone by UTIME_OMIT; the second sets the
      // modification time to a fixed value.
      const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
      ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    }
    // As cp -p, touch -r or rsync leave it: only the ctime tells.
    if (change == "same size") {
      ASSERT_TRUE(test::RewriteByteKeepingTimes(name, 1, 'Z'));
    }
    // The file as the other program left it. After No it has to be the same, byte for byte.
    const std::string before = ReadFileBytes(name);

    if (c.viaClose) {
      platform.messageBoxAnswers.push_back(IdYes);  // "Save changes?"
      platform.messageBoxAnswers.push_back(c.answer);
      // Two questions come in turn, whether to save and whether to overwrite. No to the second
      // means nothing was saved, so the window must stay open.
      EXPECT_EQ(document.QueryClose(), c.answer == IdYes);
    } else {
      platform.messageBoxAnswers.push_back(c.answer);
      document.SaveFile();
    }
    // The last box, as the close question may have come before it.
    const MessageBoxCall& box = platform.messageBoxes.back();
    EXPECT_EQ(box.text, "Changed by another program since it was opened. Overwrite?\r\r" + name);
    EXPECT_EQ(box.caption, Names().ExeName);
    EXPECT_EQ(box.style, MbQuestionYesNoNoDefault);
    EXPECT_EQ(box.owner, document.Element());
    if (c.answer == IdYes) {
      EXPECT_EQ(ReadFileBytes(name), FileOf({A, Line("C", "THREE")}));
      EXPECT_FALSE(document.IsModified());
      // The file written is now the document's own: the next save asks nothing.
      const std::size_t boxes = platform.messageBoxes.size();
      // No answer is queued for this save: it has to pass without a question, and the mark being
      // off does not keep Save from writing.
      document.SaveFile();
      EXPECT_EQ(platform.messageBoxes.size(), boxes);
    } else {
      EXPECT_EQ(ReadFileBytes(name), before);
      EXPECT_TRUE(document.IsModified());
      EXPECT_EQ(ElementOf(document).Caption(), "<" + name + ">");
    }
  }
}

TEST_F(DocumentTest, AFileThatDisappearedIsWrittenAnew) {
  const std::string name = dir.File("vanish.mrx");
  ASSERT_TRUE(WriteFileBytes(name, FileOf({A})));
  DocumentWindow& document = NewDocument();
  AnswerFile(name);
  document.OpenFile();
  dir.RemoveAll(name);
  AnswerDialog({"B", "TWO"});
  document.AddEntry();
  // The file is gone, so there is nothing to overwrite and nothing to ask. Both lines are written,
  // the one read earlier and the added one.
  document.SaveFile();
  EXPECT_EQ(ReadFileBytes(name), FileOf({A, B}));
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(DiskDocumentTest, AFailedSaveKeepsTheMarkAndTellsTheUser) {
  std::vector<std::pair<std::string, std::string>> targets = {
      {"missing directory", dir.File("missing/x.mrx")}};
  // Permission bits do not hold back the superuser, so the read-only case would not fail there and
  // is left out.
  if (geteuid() != 0) {
    fs::create_directory(dir.File("locked"));
    ASSERT_TRUE(WriteFileBytes(dir.File("locked/x.mrx"), FileOf({A})));
    // The directory refuses new files and the file refuses writing, so neither writing in place
    // nor replacing it by a new file can succeed.
    chmod(dir.File("locked").c_str(), 0555);
    chmod(dir.File("locked/x.mrx").c_str(), 0444);
    targets.emplace_back("read-only directory", dir.File("locked/x.mrx"));
  }
  for (const auto& [what, name] : targets) {
    SCOPED_TRACE(what);
    platform.messageBoxes.clear();
    DocumentWindow& document = DocumentWith({A, B});
    AnswerFile(name);
    platform.messageBoxAnswers.push_back(IdOk);
    // Set before the save, since DocumentWith leaves the document unmodified. The failed save must
    // not clear it.
    document.SetModified(true);
    document.SaveFileAs();
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.FileName(), name);
    EXPECT_EQ(ElementOf(document).Caption(), "<" + name + ">");
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].style, MbStop);
    EXPECT_NE(platform.messageBoxes[0].text.find(name), std::string::npos);

    platform.messageBoxAnswers.push_back(IdOk);
    // The failed Save As has left its name behind, so this goes to the same target without a
    // dialog and fails with a second message.
    document.SaveFile();
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(platform.messageBoxes.size(), 2u);
  }
  if (geteuid() != 0) {
    EXPECT_EQ(ReadFileBytes(dir.File("locked/x.mrx")), FileOf({A}));
    // Entries of a directory without write permission cannot be deleted, so the permission is
    // given back before the temporary folder is cleared away.
    chmod(dir.File("locked").c_str(), 0755);
  }
}

TEST_F(DocumentTest, LongFileNamesAreUsedWhole) {
  const std::string sub = dir.File(std::string(90, 'd'));
  dir.MakeDirectory(sub);
  // The last part alone is 150 + 4 = 154 characters, more than the 79 bytes that the name field of
  // a settings record can hold.
  const std::string name = sub + "/" + std::string(150, 'n') + ".mrx";
  DocumentWindow& document = DocumentWith({A});
  AnswerFile(name);
  document.SaveFileAs();
  EXPECT_EQ(document.FileName(), name);
  EXPECT_EQ(ReadFileBytes(name), FileOf({A}));
  EXPECT_EQ(ElementOf(document).Caption(), name);
}

// Settings records.

std::string U16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The low half comes first, and within each half the low byte: 0x00010002 becomes 02 00 01 00.
std::string U32(std::uint32_t v) {
  return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16));
}

// The record that a document with a screen window writes, byte by byte.
std::string DocumentRecord(const std::string& caption, std::uint32_t style, const WindowRect& r,
                           std::uint16_t stacking, const std::string& nameField) {
  std::string bytes;
  bytes += U16(0);  // status
  bytes += '\x0C';  // MDI child, create on restore
  bytes += U16(stacking);
  bytes += U16(0);  // child windows
  // The caption is preceded by its length in two bytes and has no end mark, so all the fields
  // after it move with its size.
  bytes += U16(static_cast<int>(caption.size())) + caption;
  bytes += U32(style);
  bytes += U32(0);  // extended style
  bytes += U16(r.left) + U16(r.top) + U16(r.width) + U16(r.height);
  bytes += U32(0);     // creation parameter
  bytes += U16(0);     // window id
  bytes += U16(0);     // scroll helper: none
  bytes += U16(1050);  // the list font
  // A block of fixed size, zero but for three fields. The name starts at byte 18 and has the
  // remaining 32 bytes to itself, filled up with zeros.
  std::string font(50, '\0');
  font[0] = 15;  // height
  font[17] = 1;  // fixed pitch
  std::string("Courier").copy(font.data() + 18, 7);
  bytes += font;
  bytes += U16(1) + U16(1);                         // character cell before any paint
  bytes += '\0';                                    // not selected
  // LastRow is -1, stored as 0xFFFF. The record holds no entries, whatever the document had, so
  // the row values are those of an empty list.
  bytes += U16(0) + U16(0) + U16(0xFFFF) + U16(0);  // TopRow, CurrentRow, LastRow, LeftColumn
  bytes += U16(0);                                  // no list
  // Comes last: 80 bytes, a length byte and up to 79 bytes of the name.
  bytes += nameField;
  return bytes;
}

class PersistTest : public DocumentTest {
 protected:
  PersistTest() { RegisterListViewTypes(registry); }

  // Persist takes the list from the document. A test that needs its lines has to read them before
  // calling this.
  std::string PersistBytes(DocumentWindow& document) {
    ObjectStream out(registry);
    document.Persist(out);
    EXPECT_EQ(out.Status(), StreamOk);
    return out.Bytes();
  }

  // Builds a document from the record and lets the frame adopt it, without making a screen window.
  // That no bytes remain shows that reader and writer agree on the length of the record.
  DocumentWindow& Restore(const std::string& bytes) {
    ObjectStream in(bytes, registry);
    DocumentWindow& document = frame.AdoptDocument(std::make_unique<DocumentWindow>(in, frame));
    EXPECT_EQ(in.Status(), StreamOk);
    EXPECT_EQ(in.Remaining(), 0u);
    return document;
  }

  // The length is passed apart from the bytes, so that a test can write the mark 0xFF or a length
  // that does not fit. Of a longer name the first 79 bytes are stored, and a shorter one is filled
  // up with zeros.
  static std::string NameField(std::uint8_t length, std::string_view bytes) {
    std::string field(80, '\0');
    field[0] = static_cast<char>(length);
    bytes.substr(0, 79).copy(field.data() + 1, std::min<size_t>(bytes.size(), 79));
    return field;
  }

  TypeRegistry registry;
};

TEST_F(PersistTest, ShortNameRecordIsTheClassicLayout) {
  const std::string name = dir.File("s.mrx");
  ASSERT_LT(name.size(), 79u);
  ASSERT_TRUE(WriteFileBytes(name, FileOf({A, B})));
  DocumentWindow& document = NewDocument();
  AnswerFile(name);
  document.OpenFile();
  // Puts the brackets into the stored caption, while the name field keeps the bare name.
  document.SetModified(true);
  document.StackingNumber = 1;
  const WindowRect r = ElementOf(document).normalGeometry;

  EXPECT_EQ(PersistBytes(document),
            DocumentRecord("<" + name + ">", DocumentWindowStyle | WsMaximize, r, 1,
                           NameField(static_cast<std::uint8_t>(name.size()), name)));
  EXPECT_EQ(document.OwnedList(), nullptr);
}

TEST_F(PersistTest, UntitledRecordHasAnEmptyName) {
  // Takes the place of the first document, the one that would be maximized.
  NewDocument();
  DocumentWindow& document = NewDocument();  // the second: not maximized
  document.StackingNumber = 2;
  const std::string bytes = PersistBytes(document);
  EXPECT_EQ(bytes, DocumentRecord("", DocumentWindowStyle, ElementOf(document).normalGeometry, 2,
                                  std::string(80, '\0')));

  // Ends the references above; bytes is a copy and goes on. With the count at 0 a new document
  // would be maximized, which makes the check of the style below tell something.
  frame.DestroyAllDocuments();
  DocumentWindow& restored = Restore(bytes);
  EXPECT_EQ(restored.FileName(), "");
  EXPECT_TRUE(Lines(restored).empty());
  // A restored document without a name has an empty list of its own, not a missing one, so entries
  // can be added at once.
  EXPECT_NE(restored.OwnedList(), nullptr);
  // Alone in the frame, yet not maximized: a restored window keeps its attributes.
  EXPECT_EQ(restored.Attr.style & WsMaximize, 0u);
  EXPECT_EQ(frame.DocumentCount, 1);
}

TEST_F(PersistTest, RestoreLoadsTheFileAndStartsAtTheTop) {
  const std::string name = dir.File("r.mrx");
  ASSERT_TRUE(WriteFileBytes(name, FileOf({A, B, C})));
  DocumentWindow& document = NewDocument();
  AnswerFile(name);
  document.OpenFile();
  // Moved off the top, so that row 0 after the restore shows that the position is not kept.
  document.SetCurrentRow(2);
  const std::string bytes = PersistBytes(document);

  DocumentWindow& restored = Restore(bytes);
  EXPECT_EQ(restored.FileName(), name);
  EXPECT_EQ(Lines(restored), (std::vector<std::string>{A, B, C}));
  EXPECT_EQ(restored.CurrentRow(), 0);
  EXPECT_EQ(restored.TopRow(), 0);
  EXPECT_FALSE(restored.IsModified());
  EXPECT_EQ(restored.Title(), name);
  EXPECT_EQ(restored.Attr.style & WsMaximize, WsMaximize);  // as stored
  EXPECT_EQ(frame.DocumentCount, 2);

  // A file deleted since: an empty list under the old name, and no message.
  dir.RemoveAll(name);
  DocumentWindow& again = Restore(bytes);
  EXPECT_EQ(again.FileName(), name);
  EXPECT_TRUE(Lines(again).empty());
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(PersistTest, LongNameTravelsInTheCaption) {
  const std::string sub = dir.File(std::string(60, 'd'));
  dir.MakeDirectory(sub);
  std::string name = sub + "/";
  // Fills the name up to 200 bytes however long the temporary folder's path is: the count takes
  // off what is there already and the 4 bytes of the ending.
  name += std::string(200 - name.size() - 4, 'n') + ".mrx";
  ASSERT_EQ(name.size(), 200u);
  ASSERT_TRUE(WriteFileBytes(name, FileOf({A})));
  DocumentWindow& document = NewDocument();
  AnswerFile(name);
  document.OpenFile();
  document.SetModified(true);
  document.StackingNumber = 1;

  const std::string bytes = PersistBytes(document);
  // The field holds the first 79 bytes and 0xFF in place of a length, and the whole name goes into
  // the caption. It stands there without brackets although the document is modified, so it can be
  // read back as it is.
  EXPECT_EQ(bytes, DocumentRecord(name, DocumentWindowStyle | WsMaximize,
                                  ElementOf(document).normalGeometry, 1, NameField(0xFF, name)));

  DocumentWindow& restored = Restore(bytes);
  EXPECT_EQ(restored.FileName(), name);
  EXPECT_EQ(restored.Title(), name);
  EXPECT_EQ(Lines(restored), std::vector<std::string>{A});
}

TEST_F(PersistTest, DamagedLongNamesFallBackToTheFieldsBytes) {
  const std::string prefix = dir.File(std::string(79, 'p'));
  const std::string name = prefix + "/tail.mrx";
  // The path is longer than 79 bytes by its p's alone, so the cut falls before /tail.mrx and the
  // two possible results differ.
  const std::string first79 = name.substr(0, 79);
  WindowRect r{1, 2, 3, 4};
  struct Case {
    const char* what;
    std::string caption;
    std::uint8_t length;
    std::string expected;
  };
  // The caption is believed only with the mark 0xFF, when it begins with the field's 79 bytes and
  // is longer than they are. Otherwise those 79 bytes are the name, as they are for a length of
  // 100, which is more than the field can hold.
  const std::vector<Case> cases = {
      {"whole name in the caption", name, 0xFF, name},
      {"caption that does not begin with the field", "x" + name, 0xFF, first79},
      {"caption no longer than the field", first79, 0xFF, first79},
      {"length beyond 79", "whatever", 100, first79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentWindow& restored =
        Restore(DocumentRecord(c.caption, DocumentWindowStyle, r, 1, NameField(c.length, name)));
    EXPECT_EQ(restored.FileName(), c.expected);
    EXPECT_EQ(restored.Title(), c.expected);
  }
  EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(PersistTest, OpenMergeAndRestoreTellOnceWhenLinesWereShortened) {
  const std::string longLine = Line("L", "LONG") + std::string(300, 'x');
  const std::string name = dir.File("cut.mrx");
  // Two long lines (LF ends them) that are one line once shortened.
  ASSERT_TRUE(WriteFileBytes(name, A + "\n" + longLine + "\n" + longLine + "y\n"));
  // Cut to 255 bytes, the two long lines are equal, since the y stands after the 300 x's. One of
  // them is kept, next to A.
  const std::vector<std::string> expected = {A, longLine.substr(0, 255)};
  const std::string notice =
      std::string(LinesShortenedMessage) + "\r" + name + "\r" + std::string(LinesShortenedNote);
  // One answer each for the open, the merge and the restore. The second shortened line of a file
  // must not bring a second message.
  platform.messageBoxAnswers = {IdOk, IdOk, IdOk};

  DocumentWindow& opened = NewDocument();
  AnswerFile(name);
  opened.OpenFile();
  EXPECT_EQ(Lines(opened), expected);
  // Shortening on reading does not count as a change by the user.
  EXPECT_FALSE(opened.IsModified());

  DocumentWindow& merged = DocumentWith({B});
  AnswerFile(name);
  merged.MergeFile();
  // B, A and the one shortened line.
  EXPECT_EQ(Lines(merged).size(), 3u);
  EXPECT_TRUE(merged.IsModified());

  opened.StackingNumber = 1;
  // The opened document was not saved, so the file still has its long lines. The restore reads and
  // shortens them again and tells of it a third time.
  DocumentWindow& restored = Restore(PersistBytes(opened));
  EXPECT_EQ(Lines(restored), expected);

  ASSERT_EQ(platform.messageBoxes.size(), 3u);
  // The restored document has no screen window while it loads, so its message has no owner.
  const WindowElement* owners[] = {opened.Element(), merged.Element(), nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(platform.messageBoxes[i].text, notice) << i;
    EXPECT_EQ(platform.messageBoxes[i].caption, Names().ExeName) << i;
    EXPECT_EQ(platform.messageBoxes[i].style, MbStop) << i;
    EXPECT_EQ(platform.messageBoxes[i].owner, owners[i]) << i;
  }
}

TEST_F(PersistTest, NamesThatAreNoUtf8ComeBackByteForByte) {
  // Latin-1 bytes, a lone continuation byte and 0xFF: no valid UTF-8, yet a
  // name all the same; short enough for the field, and too long for it.
  const std::string shortName = dir.File("caf\xe9 \x80\xff.mrx");
  const std::string sub = dir.File("r\xe9pertoire-" + std::string(70, 'd'));
  dir.MakeDirectory(sub);
  const std::string longName = sub + "/caf\xe9.mrx";
  ASSERT_LT(shortName.size(), 79u);
  ASSERT_GT(longName.size(), 79u);
  // Each name passes through Open, Save, the record and the restore, the short one in the name
  // field and the long one by way of the caption.
  for (const std::string& name : {shortName, longName}) {
    ASSERT_TRUE(WriteFileBytes(name, FileOf({A})));
    DocumentWindow& document = NewDocument();
    AnswerFile(name);
    document.OpenFile();
    AnswerDialog({"B", "TWO"});
    document.AddEntry();
    // The restore reads the file again, so B has to be on the disk by then.
    document.SaveFile();
    EXPECT_EQ(ReadFileBytes(name), FileOf({A, B}));

    DocumentWindow& restored = Restore(PersistBytes(document));
    EXPECT_EQ(restored.FileName(), name);
    EXPECT_EQ(restored.Title(), name);
    EXPECT_EQ(Lines(restored), (std::vector<std::string>{A, B}));
  }
  EXPECT_TRUE(platform.messageBoxes.empty());
}

}  // namespace
}  // namespace mirexa::test
