// The check on the key and description fields of the Add and Change dialogs:
// printable ASCII (32-126) only, no typed leading blank, never empty.
#pragma once

#include <string_view>

namespace mirexa {

class Platform;

inline constexpr std::string_view InvalidInputMessage = "Invalid character in input";
inline constexpr std::string_view ValidatorCaption = "Validator";

class EntryTextValidator {
 public:
  // May the field hold `text` after a typed character? False when `text`
  // begins with a blank; otherwise true when every byte is 32-126. The empty
  // text passes.
  bool CheckTypedText(std::string_view text) const;
  // Is `text` acceptable as the field's value? True when it is not empty and
  // every byte is 32-126; a leading blank passes here.
  bool CheckFieldText(std::string_view text) const;
  // Tells the user that a field's value is not acceptable: a box without an
  // owner, "Invalid character in input", caption "Validator", exclamation
  // icon and OK. The words are the same for an empty field.
  void ReportInvalidText(Platform& platform) const;
};

}  // namespace mirexa
