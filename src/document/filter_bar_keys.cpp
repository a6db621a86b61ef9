// The filter bar's key table.
#include "document/filter_bar_keys.h"

#include "platform/platform.h"
#include "resources/command_table.h"

namespace mirexa {

namespace {

// The keys that a line of text takes in every desktop text field, besides
// typed characters: moving and selecting (Shift), deleting a character or
// a word (Ctrl), and the clipboard. Insert and Ctrl+A, Ctrl+Z, Ctrl+Y are
// left out: they are commands of the glossary.
bool EditsText(const KeyStroke& key) {
  if (key.alt) return false;
  switch (key.virtualKey) {
    case VkBack:
    case VkLeft:
    case VkRight:
      return true;
    case VkDelete:  // Shift+Delete cuts, Ctrl+Delete deletes a word
      return !(key.ctrl && key.shift);
    case VkHome:
    case VkEnd:
      return !key.ctrl;
    case VkInsert:  // Shift+Insert pastes, Ctrl+Insert copies
      return key.shift != key.ctrl;
    case 'C':
    case 'V':
    case 'X':
      return key.ctrl && !key.shift;
    default:
      return false;
  }
}

// The list's keys that give it the keyboard and act there at once.
bool IsListKey(const KeyStroke& key) {
  if (key.alt) return false;
  switch (key.virtualKey) {
    case VkUp:
      return !key.ctrl;
    case VkPrior:
    case VkNext:
      return true;
    case VkHome:
    case VkEnd:
      return key.ctrl;
    default:
      return false;
  }
}

}  // namespace

FilterBarKeyUse FilterBarKeyUseOf(const KeyStroke& key, FilterBarPart part) {
  const bool plain = !key.ctrl && !key.alt;
  if (plain && key.virtualKey == VkEscape) return FilterBarKeyUse::Close;
  // Enter would otherwise be the Change accelerator.
  if (plain && (key.virtualKey == VkReturn || key.virtualKey == VkDown))
    return FilterBarKeyUse::ToList;
  if (IsListKey(key)) return FilterBarKeyUse::ListKey;
  if (plain && key.virtualKey == VkTab) return FilterBarKeyUse::Own;
  if (part == FilterBarPart::Toggle)
    return plain && !key.shift && key.virtualKey == VkSpace ? FilterBarKeyUse::Own
                                                            : FilterBarKeyUse::Command;
  if (key.typesText || EditsText(key)) return FilterBarKeyUse::Own;
  return FilterBarKeyUse::Command;
}

}  // namespace mirexa
