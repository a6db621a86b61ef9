// Every top-level window the program shows (the main window, dialogs,
// message boxes, file dialogs) lies within the available geometry of its
// screen, its frame included: one too large for the screen (a large
// scale factor, a small screen) is made smaller and scrolls or wraps inside
// instead, and one placed past an edge is moved in (app/window_layout.h's
// FitWithin).
#pragma once

class QWidget;

namespace mirexa {

// Watches the application for top-level windows being shown and fits each
// to its screen. The watcher lives as long as `context`.
void KeepWindowsOnScreen(QWidget& context);

// Fits `window` to its screen now: its size, and with `place` its
// position too.
void FitToScreen(QWidget& window, bool place);

}  // namespace mirexa
