// The entry line's fields, conversions and string helpers.
#include "entry/entry_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace mirexa {
namespace {

// Input longer than a field is cut without notice, to 7 key bytes and 69 description bytes, so a
// record made here still ends both texts with a NUL.
EntryFields Fields(const std::string& key, const std::string& description) {
  EntryFields f;
  // The record starts zeroed, so copying at most size - 1 bytes keeps the NUL.
  std::memcpy(f.key, key.data(), std::min<size_t>(key.size(), KeyFieldSize - 1));
  std::memcpy(f.description, description.data(),
              std::min<size_t>(description.size(), DescriptionFieldSize - 1));
  return f;
}

TEST(FieldsToLine, BuildsFixedColumns) {
  struct Case {
    const char* label;
    std::string key;
    std::string description;
    std::string line;
  } cases[] = {
      {"short key, trailing blanks trimmed", "A", "x  ", " A       x"},
      {"empty description ends at column 9", "AB", "", " AB      "},
      {"seven-character key keeps its blank", "ABCDEFG", "d", " ABCDEFG d"},
      {"leading blanks of both fields stay", " K", "  d", "  K        d"},
      {"tab and form feed are trailing space", "K", "d\t\f", " K       d"},
      {"carriage return is not trimmed", "K", "d\r", " K       d\r"},
      {"empty fields", "", "", std::string(9, ' ')},
  };
  for (const Case& c : cases) {
    // Counting columns from 1, the key is padded to fill columns 2 to 8 and the description starts
    // at column 10: "A" with "x  " gives a blank, A, seven blanks and x. Only the description's
    // end is trimmed, so an empty one still leaves nine bytes.
    EXPECT_EQ(FieldsToLine(Fields(c.key, c.description)).View(), c.line) << c.label;
  }
}

TEST(FieldsToLine, FieldsWithoutNulAreReadToTheirSize) {
  EntryFields f;
  // With both arrays filled to the last byte there is no NUL to stop at, so the conversion has to
  // respect the array sizes.
  std::memset(f.key, 'K', sizeof f.key);
  std::memset(f.description, 'd', sizeof f.description);
  const EntryLine line = FieldsToLine(f);
  // That is 80 bytes against 78 for the longest terminated record. The eighth key byte is kept,
  // which moves the description one column to the right, and the description brings its 70th byte.
  EXPECT_EQ(line.Length(), 1 + 8 + 1 + 70);
}

TEST(LineToFields, ReadsColumnsWhateverTheLineHolds) {
  struct Case {
    const char* label;
    std::string line;
    std::string key;
    std::string description;
  } cases[] = {
      {"ordinary line", " ABC     some text  ", "ABC", "some text"},
      {"shorter than 2", "X", "", ""},
      {"five characters", "xABCD", "ABCD", ""},
      {"columns 1 and 9 ignored", "#KEY    #desc", "KEY", "desc"},
      {"columns 79 on are lost", " K       " + std::string(69, 'a') + "ZZZ", "K",
       std::string(69, 'a')},
      {"description trimmed at column 78", " K       " + std::string(60, 'a') + "        b", "K",
       std::string(60, 'a') + "        b"},
      {"trailing tab removed, CR kept", " K\t      d\r\t", "K", "d\r"},
      // A field's text ends at a NUL byte, and loses the blanks before it.
      {"NUL ends the texts", std::string(" K \0 X   d \0e", 13), "K", "d"},
  };
  for (const Case& c : cases) {
    EntryFields f;
    // A new record is zeroed, which would hide a missing terminator. The filler makes the
    // comparisons below fail unless LineToFields ends both texts itself.
    std::memset(f.key, '?', sizeof f.key);
    std::memset(f.description, '?', sizeof f.description);
    LineToFields(c.line, f);
    // In "#KEY    #desc" columns 2 to 8 hold KEY and four blanks, trimmed to "KEY", and reading
    // resumes after the second #. In the column 78 case 60 + 8 + 1 = 69 characters are read, so
    // the final b is just inside and protects the blanks before it.
    EXPECT_STREQ(f.key, c.key.c_str()) << c.label;
    EXPECT_STREQ(f.description, c.description.c_str()) << c.label;
  }
}

TEST(LineToFields, LongLineGivesColumns10To78) {
  std::string line = " KEY     ";
  // The characters run from '!' to 'z' and repeat only after 90, so there is no blank to trim and
  // a description read from a wrong column cannot match.
  for (int i = 0; i < 91; ++i) line += static_cast<char>('!' + i % 90);
  ASSERT_EQ(line.size(), 100u);
  EntryFields f;
  LineToFields(line, f);
  EXPECT_EQ(std::string(f.description), line.substr(9, 69));
}

TEST(LineToFields, RoundTripsEveryLineThatFieldsToLineMakes) {
  const EntryFields samples[] = {Fields("A", "x"), Fields("ABCDEFG", std::string(69, 'z')),
                                 Fields(" K", " lead"), Fields("", ""), Fields("k", "a  b")};
  for (const EntryFields& f : samples) {
    const EntryLine line = FieldsToLine(f);
    EntryFields back;
    LineToFields(line, back);
    // Lines are compared, not records, so what must survive is the text in its columns. The
    // samples include both fields at full length, leading blanks, inner blanks and an empty
    // record.
    EXPECT_EQ(FieldsToLine(back), line) << line.View();
  }
}

TEST(StringHelpers, PadTrimAndSubString) {
  EXPECT_EQ(PadRight("ab", '.', 5).View(), "ab...");
  EXPECT_EQ(PadRight("abcdef", '.', 3).View(), "abcdef") << "never cuts";
  EXPECT_EQ(PadRight("", '-', 0).View(), "");
  // The requested width is capped, not refused: 300 gives the one letter and 254 blanks.
  EXPECT_EQ(PadRight("a", ' ', 300).Length(), 255) << "at most 255";

  EXPECT_EQ(TrimRight("a \t\n\v\f").View(), "a");
  EXPECT_EQ(TrimRight("a\r ").View(), "a\r");
  EXPECT_EQ(TrimRight(" \t").View(), "");
  // The explicit length keeps the NUL in the string. TrimRight does not count it as a blank, so
  // both bytes stay.
  EXPECT_EQ(TrimRight(std::string("a\0", 2)).View(), std::string_view("a\0", 2));

  struct Case {
    int index;
    int count;
    const char* expected;
  } cases[] = {{1, 3, "abc"}, {0, 2, "ab"},   {4, 10, "def"}, {6, 1, "f"},
               {7, 1, ""},    {255, 255, ""}, {2, 0, ""}};
  for (const Case& c : cases) {
    // Positions count from 1, and 0 acts like 1. A count past the end stops there: from 4, ten
    // characters of "abcdef" give "def". A start beyond the sixth character gives an empty line.
    EXPECT_EQ(SubString("abcdef", c.index, c.count).View(), c.expected)
        << c.index << "," << c.count;
  }
}

TEST(EntryLine, ConstructionCutsTo255) {
  EXPECT_EQ(EntryLine(std::string(300, 'x')).Length(), 255);
  // Exactly 255 bytes is the longest text that is kept whole.
  EXPECT_EQ(EntryLine(std::string(255, 'x')).View(), std::string(255, 'x'));
}

TEST(CompareLines, UnsignedBytesThenLength) {
  struct Case {
    const char* label;
    std::string a;
    std::string b;
    int sign;
  } cases[] = {
      {"equal", " A  x", " A  x", 0},
      {"trailing blank makes a longer line", " A", " A ", -1},
      {"upper before lower", " ABC", " abc", -1},
      {"key before longer key it begins (blank padding)", " AB      z", " ABC     a", -1},
      {"high bytes are above ASCII", "\x7f", "\x80", -1},
      {"0xFF is the largest", "\xff", "\xfe\xff", 1},
      {"empty first", "", "\x01", -1},
      {"NUL is a byte", std::string("a\0b", 3), std::string("a\0a", 3), 1},
  };
  for (const Case& c : cases) {
    const int r = CompareLines(c.a, c.b);
    // Only the sign of the result is checked, not its size. For " AB      z" and " ABC     a" the
    // fourth byte decides, blank (0x20) against C (0x43), before the descriptions are reached.
    // "\xff" beats "\xfe\xff" because a differing byte counts before length.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.label;
    const int back = CompareLines(c.b, c.a);
    // Swapping the arguments must flip the sign, as sorting and searching need one consistent
    // order.
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.label << " (swapped)";
  }
}

}  // namespace
}  // namespace mirexa
