// Menu 100 and accelerator table 100 as data: the main frame's menu bar and
// the keys that reach its commands. The Qt layer builds its menus and
// shortcuts from these tables; nothing here knows about Qt.
#pragma once

#include <span>

#include "platform/platform.h"

namespace mirexa {

inline constexpr int MainMenuId = 100;
// What a separator carries.
inline constexpr CommandId NoCommand{0};
inline constexpr int MainAcceleratorsId = 100;
// The 0-based position of the "&Window" popup, after whose last item the
// open document windows are listed.
inline constexpr int WindowMenuPosition = 3;

// One item of a popup. A separator has no text and command 0 (NoCommand). The text may
// hold a tab: what follows it is the key shown at the right edge.
struct MenuItemResource {
  const char* text;
  CommandId commandId;

  bool IsSeparator() const { return text == nullptr; }
};

struct MenuPopupResource {
  const char* title;
  std::span<const MenuItemResource> items;
};

// Menu 100: the popups of the menu bar in order, "&File" first, "&Help" last.
// Every item starts enabled.
std::span<const MenuPopupResource> MainMenu();

// How an accelerator names its key.
enum class AcceleratorKind {
  VirtualKey,  // the key itself, with the given Shift / Ctrl / Alt state
  Character,   // the character that the keystroke produces
};

// Virtual-key codes used by the accelerator table (besides those in
// platform/platform.h).
inline constexpr int VkInsert = 0x2D;
inline constexpr int VkDelete = 0x2E;
inline constexpr int VkF1 = 0x70;
inline constexpr int VkF2 = 0x71;
inline constexpr int VkF3 = 0x72;
inline constexpr int VkF5 = 0x74;
inline constexpr int VkF6 = 0x75;
inline constexpr int VkY = 0x59;
inline constexpr int VkZ = 0x5A;

struct AcceleratorResource {
  AcceleratorKind kind;
  // A virtual-key code for VirtualKey; a character code for Character
  // (1 to 26 are Ctrl+A to Ctrl+Z).
  int key;
  bool shift;
  bool alt;
  CommandId commandId;
  bool ctrl = false;  // VirtualKey only; a Character's control characters are Ctrl already
};

// Accelerator table 100, in its order.
std::span<const AcceleratorResource> MainAccelerators();

}  // namespace mirexa
