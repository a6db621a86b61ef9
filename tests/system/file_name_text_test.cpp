// File names on screen and back: the text a name shows as, and the bytes of
// the name that a shown path stands for.
#include "system/file_name_text.h"

#include <gtest/gtest.h>

#include "support/memory_file_ops.h"

namespace mirexa {
namespace {

const std::string Bad = "\xef\xbf\xbd";  // U+FFFD in UTF-8

TEST(ShownFileName, UTF8AsItIsAndEveryStrayByteAsAReplacement) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"ASCII", "notes.mrx", "notes.mrx"},
      {"UTF-8", "caf\xc3\xa9.mrx", "caf\xc3\xa9.mrx"},
      {"beyond the BMP", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a noncharacter is still a character", "\xef\xbf\xbe", "\xef\xbf\xbe"},
      {"a Latin-1 byte", "caf\xe9.mrx", "caf" + Bad + ".mrx"},
      {"two stray bytes, two replacements", "\xff\xfe", Bad + Bad},
      {"overlong NUL: one for each byte", std::string("\xc0\x80", 2), Bad + Bad},
      {"a surrogate's three bytes", "\xed\xa0\x80", Bad + Bad + Bad},
      {"past U+10FFFF", "\xf4\x90\x80\x80", Bad + Bad + Bad + Bad},
      {"cut short at the end", "\xe2\x82", Bad + Bad},
      {"cut short before ASCII", "\xe2\x82x", Bad + Bad + "x"},
      {"a byte order mark at the start shows as nothing",
       "\xef\xbb\xbf"
       "abc",
       "abc"},
      {"elsewhere it is a character", "a\xef\xbb\xbf", "a\xef\xbb\xbf"},
      {"the empty name", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownFileName(c.bytes), c.shown) << c.label;
}

TEST(ShownPathBytes, GivesBackTheBytesOfTheNameThatWasShown) {
  test::MemoryFileOps files;
  files.AddDirectory("/g");
  // One name that is no UTF-8 alone of its look, two that look alike, one
  // whose UTF-8 bytes spell U+FFFD itself, a folder that is no UTF-8.
  for (const char* name : {"caf\xe9.MRX", "a\xe8.mrx", "a\xe9.mrx", "real\xef\xbf\xbd.mrx"})
    files.AddFile(std::string("/g/") + name, "");
  files.AddDirectory("/g/d\xff");
  files.AddFile("/g/d\xff/x.mrx", "");

  struct Case {
    const char* label;
    std::string shown;
    std::string preset;
    std::string bytes;
  } cases[] = {
      {"a UTF-8 name is its bytes", "/g/caf\xc3\xa9.mrx", "*.MRX", "/g/caf\xc3\xa9.mrx"},
      {"the one entry that shows so", "/g/caf" + Bad + ".MRX", "*.MRX", "/g/caf\xe9.MRX"},
      {"the preset's own name, accepted unchanged", "/g/a" + Bad + ".mrx", "/g/a\xe9.mrx",
       "/g/a\xe9.mrx"},
      {"the preset's name, in a folder where it is new", "/g/d" + Bad + "/a" + Bad + ".mrx",
       "/g/a\xe8.mrx", "/g/d\xff/a\xe8.mrx"},
      {"two entries show so and no preset: as shown", "/g/a" + Bad + ".mrx", "*.MRX",
       "/g/a" + Bad + ".mrx"},
      {"a name spelling U+FFFD is that name", "/g/real" + Bad + ".mrx", "*.MRX",
       "/g/real" + Bad + ".mrx"},
      {"a name spelling U+FFFD comes before the preset", "/g/real" + Bad + ".mrx",
       "/g/real\xfe.mrx", "/g/real" + Bad + ".mrx"},
      {"a folder that is no UTF-8", "/g/d" + Bad + "/x.mrx", "*.MRX", "/g/d\xff/x.mrx"},
      {"a folder that cannot be read: as shown", "/none/caf" + Bad + ".MRX", "*.MRX",
       "/none/caf" + Bad + ".MRX"},
      {"a relative path", "g/caf" + Bad + ".MRX", "", "g/caf" + Bad + ".MRX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownPathBytes(c.shown, c.preset, files), c.bytes) << c.label;
    // Whatever the way back finds shows as what was shown.
    EXPECT_EQ(ShownFileName(ShownPathBytes(c.shown, c.preset, files)), c.shown) << c.label;
  }
}

}  // namespace
}  // namespace mirexa
