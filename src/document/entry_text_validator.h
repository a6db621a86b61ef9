// The check on the key and description fields of the Add and Change dialogs:
// printable ASCII (32-126) only, no typed leading blank, never empty.
#pragma once

#include <span>
#include <string_view>

namespace mirexa {

class Platform;

inline constexpr std::string_view InvalidInputMessage = "Invalid character in input";
inline constexpr std::string_view ValidatorCaption = "Validator";

// How the focus leaves a field of an entry dialog.
enum class FieldExit {
  Tab,              // Tab or Shift+Tab, to whatever control comes next
  ToAnotherField,   // a click on another control of the dialog but OK and Cancel
  ToOk,             // OK checks every field itself
  ToCancel,         // Cancel needs no acceptable value
  ToAnotherWindow,  // a box, a menu or another program taking over
};

// One field of a dialog as the validator sees it.
struct FieldValue {
  std::string_view text;
  bool validated = false;  // the field is checked at all (Add's and Change's)
  bool enabled = true;
};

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

  // Must a validated field's value be acceptable before the focus leaves it
  // this way? Tab and a move to another field are checked; OK checks the
  // fields itself, Cancel takes none of them, and a window taking over is
  // not a move within the dialog.
  static bool ChecksOnLeaving(FieldExit exit);
  // The first validated, enabled field whose value is not acceptable, in
  // control order; -1 when every one is. What OK reports and focuses.
  int FirstUnacceptableField(std::span<const FieldValue> fields) const;
};

}  // namespace mirexa
