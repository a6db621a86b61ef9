// The dialog tables. Positions and sizes are dialog units as drawn for
// "MS Sans Serif" 10 points (a quarter of the average character width
// across, an eighth of the character height down).
#include "resources/dialog_resources.h"

#include <array>

#include "entry/entry_line.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

using K = ControlKind;

// The tables keep one control to a line or two, as in a resource script.
// clang-format off

// Add, Change and Delete share one layout; Delete's fields are read-only,
// only Add's and Change's are validated, and Delete's buttons differ a little.
constexpr std::array<DialogControl, 5> EntryControls(int keyId, bool deleting) {
  // Delete's layout turns several flags together: with `deleting` true, `group` is set on the key
  // field and Cancel; with it false, on the two fields and on neither button.
  const bool editable = !deleting;
  // The outer braces are std::array's, the inner ones those of the array within it. Designated
  // initializers must follow the member order of DialogControl, and a flag left out keeps its
  // default, so the buttons have a `textLength` of 0.
  return {{
      {.id = keyId, .kind = K::Edit, .text = "", .x = 4, .y = 5, .width = 35, .height = 12,
       .group = true, .tabStop = true, .upperCase = true, .readOnly = deleting,
       .textLength = KeyFieldSize, .validated = editable, .accessibleName = "Key"},
      {.id = keyId + 1, .kind = K::Edit, .text = "", .x = 4, .y = 21, .width = 232, .height = 12,
       .group = editable, .tabStop = true, .upperCase = true, .readOnly = deleting,
       .autoHScroll = true, .textLength = DescriptionFieldSize, .validated = editable,
       .accessibleName = "Description"},
      {.id = -1, .kind = K::Divider, .text = "", .x = 0, .y = 40, .width = 241, .height = 2},
      {.id = CancelButtonId, .kind = K::Button, .text = "Button", .x = 67, .y = 48, .width = 25, .height = 20,
       .group = deleting, .tabStop = true},
      {.id = OkButtonId, .kind = K::Button, .text = "O&K", .x = deleting ? 148 : 149, .y = 48,
       .width = 25, .height = 20, .tabStop = true, .defaultButton = true},
  }};
}

// The fields take the dialog's own number and the next one: 110 and 111 here, 120 and 121 for
// Change, 130 and 131 for Delete.
constexpr auto kAddControls = EntryControls(110, false);
constexpr auto kChangeControls = EntryControls(120, false);
constexpr auto kDeleteControls = EntryControls(130, true);

// The field's id is the dialog's number plus one, 141 in dialog 140, where EntryControls starts at
// the number itself. `validated` stays false, so this key is not one that EntryTextValidator
// checks.
constexpr std::array<DialogControl, 5> kFindKeyControls = {{
    {.id = -1, .kind = K::StaticText, .text = "Key to find", .x = 4, .y = 9, .width = 50,
     .height = 8},
    {.id = 141, .kind = K::Edit, .text = "", .x = 58, .y = 7, .width = 35, .height = 12,
     .group = true, .tabStop = true, .upperCase = true, .textLength = KeyFieldSize,
     .accessibleName = "Key to find"},
    {.id = -1, .kind = K::Divider, .text = "", .x = 0, .y = 27, .width = 101, .height = 2},
    {.id = CancelButtonId, .kind = K::Button, .text = "Button", .x = 14, .y = 38, .width = 25, .height = 20,
     .group = true, .tabStop = true},
    {.id = OkButtonId, .kind = K::Button, .text = "O&K", .x = 61, .y = 38, .width = 25, .height = 20,
     .tabStop = true, .defaultButton = true},
}};

// The field takes as long a text as the description in EntryControls, but is 100 units wide
// instead of 232 and leaves `autoHScroll` off.
constexpr std::array<DialogControl, 5> kFindDescriptionControls = {{
    {.id = -1, .kind = K::StaticText, .text = "String to find", .x = 6, .y = 5, .width = 55,
     .height = 8},
    {.id = 151, .kind = K::Edit, .text = "", .x = 67, .y = 3, .width = 100, .height = 12,
     .group = true, .tabStop = true, .upperCase = true, .textLength = DescriptionFieldSize,
     .accessibleName = "String to find"},
    {.id = -1, .kind = K::Divider, .text = "", .x = 0, .y = 22, .width = 173, .height = 1},
    {.id = CancelButtonId, .kind = K::Button, .text = "Button", .x = 39, .y = 30, .width = 25, .height = 20,
     .group = true, .tabStop = true},
    {.id = OkButtonId, .kind = K::Button, .text = "O&K", .x = 108, .y = 30, .width = 25, .height = 20,
     .tabStop = true, .defaultButton = true},
}};

// Each row only views its control array through a span, so those arrays must stay at namespace
// scope, ahead of this table. The size is written out: a sixth dialog needs it raised, and a size
// too large would leave blank rows that the search below also visits.
constexpr std::array<DialogResource, 5> kDialogs = {{
    {DlgAdd, "Add", 10, 30, 240, 75, "MS Sans Serif", 10, kAddControls},
    {DlgChange, "Change", 10, 30, 240, 75, "MS Sans Serif", 10, kChangeControls},
    {DlgDelete, "Delete", 10, 30, 240, 75, "MS Sans Serif", 10, kDeleteControls},
    {DlgFindKey, "Find", 60, 30, 101, 69, "MS Sans Serif", 10, kFindKeyControls},
    {DlgFindDescription, "Find Description", 18, 18, 173, 53, "", 0, kFindDescriptionControls},
}};

// clang-format on

}  // namespace

// Compares the ids row by row; the first match wins, so an id may stand only once. The pointer
// leads into the constant table: it stays valid for the whole run, and the caller must not delete
// it.
const DialogResource* FindDialogResource(DialogId dialogId) {
  for (const DialogResource& resource : kDialogs) {
    if (resource.id == dialogId) return &resource;
  }
  return nullptr;
}

// Goes by kind alone, so read-only fields count too: Delete gives 2 like Add and Change, and the
// two search dialogs give 1 each. A new Edit control therefore also changes the size expected of
// the transfer record.
int EditFieldCount(const DialogResource& resource) {
  int count = 0;
  for (const DialogControl& control : resource.controls) {
    if (control.kind == ControlKind::Edit) ++count;
  }
  return count;
}

}  // namespace mirexa
