// The frame's part in following files: the idle pass has the platform
// watch the documents' files (told only of a change of the set), and a
// watch's notice has every document look at its file.
#include "app_fixture.h"

namespace mirexa::test {
namespace {

using FollowFilesTest = AppTest;

TEST_F(FollowFilesTest, IdleWatchesTheDocumentsFilesAndNoticesReachEachDocument) {
  const std::string g = Glossary("g.mrx", " G       one\r\n");
  const std::string h = Glossary("h.mrx", " H       one\r\n");
  frame->SetUp();
  OpenDocument(g);
  OpenDocument(h);
  frame->Idle();
  EXPECT_EQ(platform->watchedFiles, (std::vector<std::string>{g, h}));
  const int calls = platform->watchCalls;
  frame->Idle();
  EXPECT_EQ(platform->watchCalls, calls);

  WriteFileBytes(g, " G       two\r\n");
  WriteFileBytes(h, " H       two\r\n");
  frame->FollowFiles();
  for (const auto& document : frame->Documents()) {
    if (document->FileName().empty()) continue;  // the start's untitled window
    SCOPED_TRACE(document->FileName());
    EXPECT_EQ(document->History().UndoName(), "Reload");
    EXPECT_EQ(document->OwnedList()->LineAt(0).substr(9), "two");
  }

  frame->Command(CmdCloseChild);
  frame->Idle();
  EXPECT_EQ(platform->watchedFiles, (std::vector<std::string>{g}));
}

}  // namespace
}  // namespace mirexa::test
