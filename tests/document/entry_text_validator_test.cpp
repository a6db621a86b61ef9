// The entry fields' character filter: what may be typed and what may be kept.
#include "document/entry_text_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace mirexa {
namespace {

// A text with the two verdicts expected for it: one while it is being typed, one for a field's
// whole content. In these cases the two differ on just two points: an empty text passes the typed
// check alone, a leading blank the field check alone. Bytes outside 0x20 to 0x7E fail both.
struct Case {
  const char* label;
  // A std::string, so that a case can hold a NUL: built with length 3, "A\0B" keeps its three
  // bytes, while a plain literal would end at "A" and pass.
  std::string text;
  bool typed;  // CheckTypedText
  bool field;  // CheckFieldText
};

TEST(EntryTextValidator, ChecksTypedAndFieldText) {
  const Case cases[] = {
      {"empty: may be typed towards, never kept", "", true, false},
      {"one letter", "A", true, true},
      {"blank inside", "A B", true, true},
      {"blank at the end", "AB ", true, true},
      {"leading blank: refused when typed, kept when loaded", " A", false, true},
      {"only a blank", " ", false, true},
      {"lowest and highest printable", "!~", true, true},
      {"tab", "A\tB", false, false},
      {"DEL 127", "A\x7f", false, false},
      {"Latin-1 letter", "CAF\xc9", false, false},
      {"byte 0x80", "\x80", false, false},
      {"NUL inside", std::string("A\0B", 3), false, false},
      {"carriage return", "A\r", false, false},
      {"leading blank and a bad byte", " \x01", false, false},
  };
  const EntryTextValidator validator;
  for (const Case& c : cases) {
    EXPECT_EQ(validator.CheckTypedText(c.text), c.typed) << c.label;
    EXPECT_EQ(validator.CheckFieldText(c.text), c.field) << c.label;
  }
}

TEST(EntryTextValidator, ReportIsOneOwnerlessExclamationBox) {
  test::FakePlatform platform;
  platform.messageBoxAnswers.push_back(IdOk);
  EntryTextValidator().ReportInvalidText(platform);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  const test::MessageBoxCall& box = platform.messageBoxes.front();
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.text, "Invalid character in input");
  EXPECT_EQ(box.caption, "Validator");
  EXPECT_EQ(box.style, MbExclamation);
  EXPECT_EQ(platform.unexpectedCalls, 0);
}

// Which ways out of a field check it, and which field OK stops at.
TEST(EntryTextValidator, FocusPolicy) {
  EXPECT_TRUE(EntryTextValidator::ChecksOnLeaving(FieldExit::Tab));
  EXPECT_TRUE(EntryTextValidator::ChecksOnLeaving(FieldExit::ToAnotherField));
  // Going to OK skips the check on leaving; FirstUnacceptableField, tested below, names the field
  // to stop at instead.
  EXPECT_FALSE(EntryTextValidator::ChecksOnLeaving(FieldExit::ToOk));
  EXPECT_FALSE(EntryTextValidator::ChecksOnLeaving(FieldExit::ToCancel));
  EXPECT_FALSE(EntryTextValidator::ChecksOnLeaving(FieldExit::ToAnotherWindow));

  struct ExitCase {
    const char* label;
    // Each field is its text, then whether it is validated, then whether it is enabled. If either
    // flag is false the field is passed over, but it keeps its place in the count: a disabled
    // field 0 and an empty field 1 give 1.
    std::vector<FieldValue> fields;
    // The index of the first field refused, or -1 when there is none, which includes an empty set
    // of fields.
    int first;
  } cases[] = {
      {"both good", {{"KEY", true, true}, {"TEXT", true, true}}, -1},
      {"empty key", {{"", true, true}, {"TEXT", true, true}}, 0},
      {"bad description", {{"KEY", true, true}, {"A\x01", true, true}}, 1},
      {"both bad: the first", {{"", true, true}, {"", true, true}}, 0},
      {"not validated (Delete)", {{"", false, true}, {"", false, true}}, -1},
      {"disabled field skipped", {{"", true, false}, {"", true, true}}, 1},
      {"no fields", {}, -1},
  };
  const EntryTextValidator validator;
  for (const ExitCase& c : cases)
    EXPECT_EQ(validator.FirstUnacceptableField(c.fields), c.first) << c.label;
}

}  // namespace
}  // namespace mirexa
