// What an entry field holds: the bytes it may hold, what a typed key and a
// paste put there, and what its check sees.
#include "entry/field_text.h"

#include <gtest/gtest.h>

#include "entry/windows_1252.h"

namespace mirexa {
namespace {

TEST(FieldText, HoldsEveryPrintableCharacterOfTheCodePage) {
  int held = 0;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const char16_t c = Windows1252ToUnicode(byte);
    if (FieldMayHold(byte)) {
      ++held;
      // The byte must survive the trip through its character, so no two held bytes can share one
      // character.
      EXPECT_EQ(FieldByteOf(c), b) << "a held byte comes back from its character: " << b;
    } else if (c != 0 || b == 0) {
      // A byte that converts to 0 has no character of its own to test. Byte 0 is the exception,
      // since U+0000 really is its character.
      EXPECT_EQ(FieldByteOf(c), -1) << b;
    }
  }
  // This comes to 217 bytes.
  EXPECT_EQ(held, 256 - 32 - 1 - 5 - 1) << "all but controls, DEL, the undefined bytes and 0xAD";
}

TEST(FieldText, CharactersAndTheirBytes) {
  struct Case {
    const char* label;
    char16_t c;
    int byte;
  } cases[] = {
      {"a letter", u'a', 'a'},
      {"a question mark is its own byte", u'?', '?'},
      {"a blank", u' ', ' '},
      {"Latin-1 letter", u'\u00e9', 0xE9},
      {"no-break space", u'\u00a0', 0xA0},
      {"euro sign, from the 1252 block", u'\u20ac', 0x80},
      {"capital Y with diaeresis", u'\u0178', 0x9F},
      {"a letter that the code page lacks", u'\u0141', -1},
      {"a C1 control is not the byte 0x85", u'\u0085', -1},
      {"nor is U+0081 the undefined byte", u'\u0081', -1},
      {"tab", u'\t', -1},
      {"DEL", u'\x7f', -1},
      {"NUL", u'\0', -1},
      {"soft hyphen", u'\u00ad', -1},
      {"replacement character", u'\ufffd', -1},
      {"half of a surrogate pair", u'\xd83d', -1},
  };
  // The lookup goes by character, not by number: byte 0x85 stands for U+2026, so U+0085 gets -1. A
  // character without a byte is never turned into '?', which keeps a real question mark distinct.
  for (const Case& c : cases) EXPECT_EQ(FieldByteOf(c.c), c.byte) << c.label;
}

TEST(FieldText, TypedKeysAreTakenWholeOrRefused) {
  struct Case {
    const char* label;
    std::u16string typed;
    bool upperCase;
    std::optional<std::string> bytes;
  } cases[] = {
      {"letters", u"ab", false, "ab"},
      {"capitals where the field asks", u"ab1?", true, "AB1?"},
      {"accented capitals", u"\u00e9\u00ff\u0161\u00df", true, "\xc9\x9f\x8a\xdf"},
      {"1252 characters", u"\u20ac\u2026", false, "\x80\x85"},
      {"one character without a byte refuses the key", u"a\u0141", false, std::nullopt},
      {"a control character", u"\t", false, std::nullopt},
      {"a character beyond the BMP", u"\U0001F600", false, std::nullopt},
      {"nothing typed", u"", false, std::nullopt},
  };
  // One bad character refuses the whole key, so "a" is lost along with U+0141. Empty input also
  // gives no value rather than an empty string. Capitals are found within the code page: 0xFF
  // becomes 0x9F, while 0xDF has no capital there and stays.
  for (const Case& c : cases) EXPECT_EQ(TypedFieldBytes(c.typed, c.upperCase), c.bytes) << c.label;
}

TEST(FieldText, PasteKeepsTheFirstLineOfWhatAFieldHolds) {
  struct Case {
    const char* label;
    std::u16string clip;
    bool upperCase;
    std::string bytes;
  } cases[] = {
      {"one line in capitals", u"pasted words\nsecond line", true, "PASTED WORDS"},
      {"a CR ends the line too", u"one\rtwo", false, "one"},
      {"characters without a byte drop out", u"\u0141\u00f3d\u017a ok", false,
       "\xf3"
       "d ok"},
      {"tabs and emoji drop out", u"a\tb\U0001F600c", false, "abc"},
      {"question marks stay", u"why?", true, "WHY?"},
      {"an empty first line", u"\nrest", false, ""},
  };
  // Unlike a typed key, a paste loses only the characters that have no byte: from U+0141, U+00F3,
  // d, U+017A and " ok" the field gets 0xF3 and "d ok". The cut at the first CR or LF does not
  // skip an empty line, so "\nrest" gives nothing.
  for (const Case& c : cases) EXPECT_EQ(PastedFieldBytes(c.clip, c.upperCase), c.bytes) << c.label;
}

TEST(FieldText, TheCheckSeesCharactersWithoutBytesAsUnacceptable) {
  EXPECT_EQ(CheckedFieldBytes(u"A?B"), "A?B");
  EXPECT_EQ(CheckedFieldBytes(u"\u00e9\u20ac"), "\xe9\x80");
  // Each character without a byte becomes 0x7F, which a field may not hold, so the check can still
  // reject it and the other characters keep their positions. The typed '?' stays itself.
  EXPECT_EQ(CheckedFieldBytes(u"\u0141\t\u00ad?"), "\x7f\x7f\x7f?");
  EXPECT_EQ(CheckedFieldBytes(u""), "");
}

}  // namespace
}  // namespace mirexa
