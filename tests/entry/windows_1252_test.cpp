// Entry bytes as Windows-1252 characters: every byte to its character and
// back, the screen's substitutes, and capitals.
#include "entry/windows_1252.h"

#include <gtest/gtest.h>

namespace mirexa {
namespace {

// Takes every byte to its character and back, then compares chosen bytes with the screen character
// and the capital expected for them. A result of 0 for a byte other than 0 means that the byte has
// no character, so the round trip counts such bytes instead of converting them back.
TEST(Windows1252, EveryDefinedByteRoundTrips) {
  int undefined = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t c = Windows1252ToUnicode(static_cast<unsigned char>(byte));
    // Byte 0 gives 0 too, but that is its real character, so it still has to survive the way back.
    if (c == 0 && byte != 0) {
      ++undefined;
      continue;
    }
    EXPECT_EQ(UnicodeToWindows1252(c), byte) << byte;
  }
  EXPECT_EQ(undefined, 5) << "0x81, 0x8D, 0x8F, 0x90 and 0x9D";
}

TEST(Windows1252, CharactersAndBytes) {
  struct Case {
    unsigned char byte;
    char16_t character;
    char16_t onScreen;
  } cases[] = {
      {'A', u'A', u'A'},  {0x80, u'€', u'€'}, {0x9F, u'Ÿ', u'Ÿ'},
      {0xE9, u'é', u'é'}, {0x81, 0, u'·'},    {0x09, 0x09, u'·'},
      {0x7F, 0x7F, u'·'}, {0xA0, 0xA0, 0xA0}, {0x00, 0, u'·'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUnicode(c.byte), c.character) << int{c.byte};
    EXPECT_EQ(ScreenCharacter(c.byte), c.onScreen) << int{c.byte};
  }
  // The way back returns -1 for a character without a byte, a value outside 0 to 255.
  EXPECT_EQ(UnicodeToWindows1252(U'€'), 0x80);
  EXPECT_EQ(UnicodeToWindows1252(U'Ł'), -1) << "not in the code page";
  EXPECT_EQ(UnicodeToWindows1252(0x0085), -1) << "a C1 control is not the byte 0x85";
  EXPECT_EQ(UnicodeToWindows1252(U'😀'), -1);
}

TEST(Windows1252, CapitalsOfLetters) {
  struct Case {
    unsigned char small;
    unsigned char capital;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {0xE9, 0xC9},  // é É
      {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF7, 0xF7},                              // ÷ stays
      {0xDF, 0xDF}, {0xB5, 0xB5},                                            // ß, µ stay
      {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},                // š œ ž ÿ
      {0x8A, 0x8A}, {0xC9, 0xC9},
  };
  // No single offset would pass: 0xE9 to 0xC9 is 32 apart, 0x9A to 0x8A only 16, and 0xFF goes to
  // 0x9F.
  for (const Case& c : cases) EXPECT_EQ(UpperCase1252(c.small), c.capital) << int{c.small};
}

}  // namespace
}  // namespace mirexa
