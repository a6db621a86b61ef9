// Dialogs 110 (Add), 120 (Change), 130 (Delete), 140 (Find) and 150 (Find
// Description) as data: caption, placement in dialog units, font, and the
// controls in their order, which is also the tab order.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace mirexa {

enum class ControlKind {
  Edit,        // single-line edit field
  StaticText,  // a label
  Divider,     // a horizontal dividing line
  Button,      // a push button
};

// The ids of the two buttons that close a dialog.
inline constexpr int OkButtonId = 1;
inline constexpr int CancelButtonId = 2;

struct DialogControl {
  int id;  // -1 for controls the program never addresses
  ControlKind kind;
  std::string_view text;  // label or button text; "Button" on id 2 stands for the standard Cancel
  int x, y, width, height;
  bool group = false;
  bool tabStop = false;
  bool upperCase = false;  // typed letters become capitals
  bool readOnly = false;
  bool autoHScroll = false;  // the field scrolls instead of stopping at its width
  bool defaultButton = false;
  int textLength = 0;      // edit fields: buffer size with the NUL (7 or 69 characters + 1)
  bool validated = false;  // edit fields checked by EntryTextValidator
  // What assistive technology calls an edit field; not shown.
  std::string_view accessibleName = "";
};

struct DialogResource {
  DialogId id;
  std::string_view caption;
  int x, y, width, height;
  std::string_view fontName;  // empty: the system font
  int fontPoints;             // 0 with an empty font name
  std::span<const DialogControl> controls;
};

// The resource with this id, or null when there is none.
const DialogResource* FindDialogResource(DialogId dialogId);

// The edit fields of a resource in control order (the order of the transfer record).
int EditFieldCount(const DialogResource& resource);

}  // namespace mirexa
