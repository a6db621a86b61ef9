// The entry fields' character filter.
#include "document/entry_text_validator.h"

#include <algorithm>

#include "platform/platform.h"

namespace mirexa {

namespace {

// Accepts bytes 32 to 126, so control characters and accented letters such as 0xE9 fail; an empty
// text passes.
bool AllPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte <= 126;
  });
}

}  // namespace

// Empty text is accepted here, unlike in CheckFieldText; a blank is refused only in first place.
bool EntryTextValidator::CheckTypedText(std::string_view text) const {
  if (!text.empty() && text.front() == ' ') return false;
  return AllPrintable(text);
}

// A leading blank passes this check, so " a" is accepted here though CheckTypedText refuses it.
bool EntryTextValidator::CheckFieldText(std::string_view text) const {
  return !text.empty() && AllPrintable(text);
}

bool EntryTextValidator::ChecksOnLeaving(FieldExit exit) {
  return exit == FieldExit::Tab || exit == FieldExit::ToAnotherField;
}

// Returns the index in `fields` of the first failure, or -1 when none fails; disabled and
// unvalidated fields are passed over even when empty.
int EntryTextValidator::FirstUnacceptableField(std::span<const FieldValue> fields) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldValue& field = fields[i];
    if (field.validated && field.enabled && !CheckFieldText(field.text)) return static_cast<int>(i);
  }
  return -1;
}

void EntryTextValidator::ReportInvalidText(Platform& platform) const {
  platform.AppMessageBox(nullptr, InvalidInputMessage, ValidatorCaption, MbExclamation);
}

}  // namespace mirexa
