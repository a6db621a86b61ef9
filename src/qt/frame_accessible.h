// What assistive technology sees of the frame around the lists: menu items
// named by their text alone, and document windows whose children are their
// list and their filter bar.
//
// A menu item's text carries its key after a tab ("&Open...\tF3"), which Qt
// would read out as part of the item's name, beside the key binding it also
// reports: a screen reader would say the key twice. Here the name is the
// text before the tab and the key stays the item's key binding.
//
// Qt's own interface of an MDI subwindow shows only its one widget; a
// document window also holds its filter bar (with its text, check box and
// count), which would then be out of reach of a screen reader.
#pragma once

class QAction;
class QString;

namespace mirexa {

// Makes Qt use these interfaces for menu items and document windows. Call
// before the menus are first shown to assistive technology; safe to call
// often.
void InstallFrameAccessibility();

// A menu item's accessible name: its text without the key text and with
// its mnemonic marks taken out ("&&" stays one "&").
QString MenuItemName(const QAction& action);

}  // namespace mirexa
