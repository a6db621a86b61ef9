// What a window holds and its file: a window that read only part of its
// file asks before a save writes over the rest, an emptied glossary is saved
// as an empty file, and a file that exists but cannot be read opens no
// window.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "entry/entry_file.h"
#include "entry/entry_list.h"
#include "support/entry_lines.h"

namespace mirexa::test {
namespace {

const std::string PartialQuestion =
    "Saving writes only what the window shows; the rest of the file is lost. Overwrite?";

// A file of `count` distinct entries, CR LF after each.
std::string Entries(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += " K" + std::to_string(100000 + i) + "  entry\r\n";
  return bytes;
}

struct PartialFile {
  const char* label;
  std::string bytes;
  std::string notice;  // the start of the box shown on reading
};

std::vector<PartialFile> PartialFiles() {
  return {
      {"more entries than fit", Entries(MaxEntryLines + 1), std::string(GlossaryFullMessage)},
      {"bytes after a Ctrl-Z", " A       kept\r\n\x1a B       after\r\n",
       std::string(EndMarkMessage)},
      {"a line cut at 255 bytes", " A       " + std::string(300, 'x') + "\r\n",
       std::string(LinesShortenedMessage)},
      {"NUL bytes", std::string(" A       a\0b\r\n", 14), std::string(NotTextMessage)},
  };
}

// The three ways a save reaches a window's file.
struct SavePath {
  const char* label;
  std::function<void(MainFrame&, FakePlatform&)> save;
};

class FileContentTest : public AppTest {
 protected:
  // Opens `bytes` as a glossary file through the Open command; the notice
  // of the reading is answered.
  DocumentWindow* OpenPartial(const std::string& bytes) {
    const std::string path = Glossary("partial.mrx", bytes);
    platform->messageBoxAnswers.push_back(IdOk);
    return OpenDocument(path);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : platform->messageBoxes) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(FileContentTest, APartialReadAsksBeforeEverySaveOverTheFile) {
  const std::vector<SavePath> paths = {
      {"Save", [](MainFrame& f, FakePlatform&) { f.Command(CmdFileSave); }},
      {"Save all", [](MainFrame& f, FakePlatform&) { f.Command(CmdSaveAll); }},
      {"close with Yes",
       [](MainFrame& f, FakePlatform& p) {
         // "Save changes?" is answered first.
         p.messageBoxAnswers.push_front(IdYes);
         f.CanClose();
       }},
  };
  for (const PartialFile& file : PartialFiles()) {
    for (const SavePath& path : paths) {
      for (DialogResult answer : {IdNo, IdYes}) {
        SCOPED_TRACE(std::string(file.label) + ", " + path.label +
                     (answer == IdYes ? ", Yes" : ", No"));
        NewFrame();
        DocumentWindow* document = OpenPartial(file.bytes);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(platform->messageBoxes.size(), 1u);
        EXPECT_TRUE(platform->messageBoxes[0].text.starts_with(file.notice));
        EXPECT_TRUE(document->Partial());
        const std::string name = document->FileName();
        // An edit, so that the close question is asked (a full glossary
        // takes no Add).
        platform->dialogAnswers.push_back({IdOk, {}});
        frame->Command(CmdDelete);
        ASSERT_TRUE(document->IsModified());
        platform->messageBoxes.clear();

        platform->messageBoxAnswers.push_back(answer);
        path.save(*frame, *platform);
        const std::vector<std::string> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), PartialQuestion + "\r\r" + name);
        EXPECT_EQ(platform->messageBoxes.back().style, MbQuestionYesNoNoDefault);
        EXPECT_EQ(platform->unexpectedCalls, 0);
        if (answer == IdNo) {
          EXPECT_EQ(ReadFileBytes(name), file.bytes) << "No wrote the file";
          EXPECT_TRUE(document->IsModified());
          EXPECT_TRUE(document->Partial());
        } else {
          EXPECT_NE(ReadFileBytes(name), file.bytes);
          EXPECT_EQ(ReadFileBytes(name), EntryFileBytes(*document->OwnedList()));
          EXPECT_FALSE(document->IsModified());
          // From now on an ordinary window: the next save asks nothing.
          EXPECT_FALSE(document->Partial());
          platform->messageBoxes.clear();
          frame->Command(CmdFileSave);
          EXPECT_TRUE(platform->messageBoxes.empty());
        }
      }
    }
  }
}

TEST_F(FileContentTest, SaveAllSkipsAWindowAnsweredNoAndGoesOn) {
  DocumentWindow* partial = OpenPartial(" A       kept\r\n\x1a more\r\n");
  const std::string whole = Glossary("whole.mrx", " B       b\r\n");
  DocumentWindow* ordinary = OpenDocument(whole);
  ASSERT_NE(partial, nullptr);
  ASSERT_NE(ordinary, nullptr);
  AddEntry("C", "C");  // into the active one, the ordinary window
  platform->messageBoxes.clear();
  platform->messageBoxAnswers.push_back(IdNo);
  frame->Command(CmdSaveAll);
  EXPECT_EQ(Texts(), std::vector<std::string>{PartialQuestion + "\r\r" + partial->FileName()});
  EXPECT_EQ(ReadFileBytes(partial->FileName()), " A       kept\r\n\x1a more\r\n");
  EXPECT_EQ(ReadFileBytes(whole), " B       b\r\n C       C\r\n");
}

TEST_F(FileContentTest, SaveAsToAnotherNameMakesAnOrdinaryWindow) {
  DocumentWindow* document = OpenPartial(" A       kept\r\n\x1a more\r\n");
  ASSERT_NE(document, nullptr);
  const std::string original = document->FileName();
  // Save As onto its own name asks as Save does.
  platform->fileDialogAnswers.push_back({IdOk, original});
  platform->messageBoxAnswers.push_back(IdNo);
  frame->Command(CmdFileSaveAs);
  EXPECT_EQ(ReadFileBytes(original), " A       kept\r\n\x1a more\r\n");
  EXPECT_TRUE(document->Partial());

  const std::string other = dir.File("other.mrx");
  platform->fileDialogAnswers.push_back({IdOk, other});
  frame->Command(CmdFileSaveAs);
  EXPECT_EQ(ReadFileBytes(other), " A       kept\r\n");
  EXPECT_FALSE(document->Partial());
  EXPECT_EQ(ReadFileBytes(original), " A       kept\r\n\x1a more\r\n");
  EXPECT_EQ(platform->unexpectedCalls, 0);
}

TEST_F(FileContentTest, AFileThatEndsInCtrlZOrItsPaddingIsReadWhole) {
  for (const std::string bytes : {" A       a\r\n\x1a", " A       a\r\n\x1a\x1a\x1a"}) {
    NewFrame();
    DocumentWindow* document = OpenDocument(Glossary("g.mrx", bytes));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->Partial());
    frame->Command(CmdFileSave);
    EXPECT_TRUE(platform->messageBoxes.empty());
    EXPECT_EQ(ReadFileBytes(document->FileName()), " A       a\r\n");
  }
}

TEST_F(FileContentTest, AnEmptiedGlossaryIsSavedAsAnEmptyFile) {
  const std::string path = Glossary("g.mrx", " A       only\r\n");
  ASSERT_TRUE(dir.SetMode(path, 0640));
  DocumentWindow* document = OpenDocument(path);
  ASSERT_NE(document, nullptr);
  platform->dialogAnswers.push_back({IdOk, {}});
  frame->Command(CmdDelete);
  ASSERT_EQ(document->OwnedList()->LineCount(), 0);
  ASSERT_TRUE(document->IsModified());

  frame->Command(CmdFileSave);
  EXPECT_EQ(ReadFileBytes(path), "");
  struct stat info {};
  ASSERT_EQ(dir.Files().Stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(ElementOf(document)->Caption(), path);

  // Emptied again after an undo: the close question's Yes saves and closes,
  // and the program may end.
  frame->Command(CmdUndo);
  ASSERT_TRUE(document->IsModified());
  platform->dialogAnswers.push_back({IdOk, {}});
  frame->Command(CmdDelete);
  ASSERT_TRUE(document->IsModified());
  platform->messageBoxAnswers.push_back(IdYes);
  EXPECT_TRUE(frame->CanClose());
  EXPECT_EQ(ReadFileBytes(path), "");
  EXPECT_EQ(platform->unexpectedCalls, 0);
}

TEST_F(FileContentTest, AFileThatCannotBeReadOpensNoWindow) {
  const std::string folder = dir.File("folder.mrx");
  ASSERT_TRUE(dir.MakeDirectory(folder, 0700));
  const std::string readable = Glossary("ok.mrx", " A       a\r\n");
  const std::string box = "Unable to open file\r" + folder + "\rIs a directory";

  // The command line, a drop: the other files open.
  platform->messageBoxAnswers.push_back(IdOk);
  frame->OpenFiles({folder, readable});
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(frame->Documents()[0]->FileName(), readable);
  EXPECT_EQ(frame->DocumentCount, 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{box});
  EXPECT_EQ(platform->messageBoxes[0].caption, Names().ExeName);
  EXPECT_EQ(platform->messageBoxes[0].style, MbStop);

  // File Open: the new window goes again.
  platform->messageBoxes.clear();
  platform->messageBoxAnswers.push_back(IdOk);
  EXPECT_EQ(OpenDocument(folder)->FileName(), readable);
  EXPECT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(Texts(), std::vector<std::string>{box});

  // A name that does not exist still opens as a new empty glossary.
  platform->messageBoxes.clear();
  DocumentWindow* fresh = OpenDocument(dir.File("new.mrx"));
  ASSERT_EQ(frame->Documents().size(), 2u);
  EXPECT_EQ(fresh->FileName(), dir.File("new.mrx"));
  EXPECT_TRUE(platform->messageBoxes.empty());
  EXPECT_EQ(platform->unexpectedCalls, 0);
}

TEST_F(FileContentTest, ARestoredFileThatCannotBeReadComesBackOnceItCan) {
  const std::string first = Glossary("first.mrx", " A       a\r\n");
  const std::string second = Glossary("second.mrx", " B       b\r\n");
  OpenDocument(first);
  OpenDocument(second);
  frame->ShutDown();

  // The first file becomes a folder: the next start says so and shows only
  // the second, and keeps the first one's record in the settings file.
  ASSERT_EQ(dir.Rename(first, (first + ".away")), 0);
  ASSERT_TRUE(dir.MakeDirectory(first, 0700));
  NewFrame();
  platform->messageBoxAnswers.push_back(IdOk);
  frame->SetUp();
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"Unable to open file\r" + first + "\rIs a directory"});
  ASSERT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(frame->Documents()[0]->FileName(), second);
  EXPECT_EQ(frame->DocumentCount, 1);
  EXPECT_EQ(platform->MdiStackingOrder().size(), 1u);
  frame->ShutDown();

  // Readable again: both come back, the first at the bottom.
  dir.RemoveAll(first);
  ASSERT_FALSE(dir.Exists(first));
  ASSERT_EQ(dir.Rename((first + ".away"), first), 0);
  NewFrame();
  frame->SetUp();
  EXPECT_TRUE(platform->messageBoxes.empty());
  ASSERT_EQ(frame->Documents().size(), 2u);
  std::vector<std::string> stacked;
  for (WindowElement* element : platform->MdiStackingOrder())
    stacked.push_back(frame->DocumentOf(element)->FileName());
  EXPECT_EQ(stacked, (std::vector<std::string>{first, second}));
}

}  // namespace
}  // namespace mirexa::test
