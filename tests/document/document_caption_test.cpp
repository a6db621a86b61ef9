// The spoken name of a document window, from the captions a document sets.
#include "document/document_caption.h"

#include <gtest/gtest.h>

#include "document/document_fixture.h"

namespace mirexa::test {
namespace {

TEST_F(DocumentTest, AnUntitledDocumentIsSpokenAsUntitled) {
  DocumentWindow& document = DocumentWith({Line("A", "ONE")});
  EXPECT_EQ(SpokenCaption(document.Title()), "Untitled");
  document.SetModified(true);
  EXPECT_EQ(SpokenCaption(document.Title()), "<Untitled>");
}

TEST(SpokenCaption, ANamedDocumentKeepsItsCaption) {
  struct Case {
    const char* label;
    std::string caption;
  } cases[] = {
      {"a path", "/home/u/words.mrx"},
      {"modified", "</home/u/words.mrx>"},
      // Only the empty name is untitled: a file named so is not.
      {"a file called Untitled", "Untitled"},
      {"bytes that are not UTF-8", "/g/caf\xe9.mrx"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpokenCaption(c.caption), c.caption) << c.label;
}

}  // namespace
}  // namespace mirexa::test
