// Entry bytes as UTF-8 for messages, each byte as it shows on screen.
#include "entry/entry_text.h"

#include <gtest/gtest.h>

namespace mirexa {
namespace {

TEST(EntryText, BytesReadAsWindows1252) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"ASCII stays", "KEY 1", "KEY 1"},
      {"Latin-1 letters", "caf\xe9 \xc9", "caf\xc3\xa9 \xc3\x89"},
      {"the 1252 block", "\x80\x85\x9f", "\xe2\x82\xac\xe2\x80\xa6\xc5\xb8"},
      {"controls and undefined bytes show the substitute", std::string("\x01\x81\x7f\0", 4),
       "\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7"},
      {"0xFF", "\xff", "\xc3\xbf"},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryTextAsUtf8(c.bytes), c.utf8) << c.label;
}

}  // namespace
}  // namespace mirexa
