// The services that the program's own code needs from the windowing system.
//
// Everything in src/entry, src/listview, src/document and src/app reaches the
// screen only through this header: message boxes, modal dialogs, the file-name
// dialog, menu state and the MDI area live behind `Platform`; one on-screen
// window (a document or a bare list) lives behind `WindowElement`.
//
// Ownership: the platform owns every WindowElement it creates and destroys it
// when asked through DestroyElement (or when the program ends). The program's
// window objects (PlatformWindow and descendants) are owned by the program;
// an element only keeps a pointer to the object it shows and must stop using
// it once DestroyElement has been called.
//
// src/platform/qt implements this with Qt Widgets; tests/support has a
// scripted fake that queues answers and records every call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

class PlatformWindow;
class ScrollListWindow;

// Button ids returned by message boxes and dialogs.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// Message box styles in use.
inline constexpr int MbStop = 16;          // stop icon, OK
inline constexpr int MbStopYesNo = 20;     // stop icon, Yes / No (the "Application Error" box)
inline constexpr int MbQuestion = 35;      // question icon, Yes / No / Cancel
inline constexpr int MbExclamation = 48;   // exclamation icon, OK
inline constexpr int MbInformation = 64;   // information icon, OK

// Window style bits kept in a window's attributes and in the settings file.
inline constexpr std::uint32_t WsMinimize = 0x20000000;
inline constexpr std::uint32_t WsMaximize = 0x01000000;
inline constexpr std::uint32_t WsClipSiblings = 0x04000000;
inline constexpr std::uint32_t WsVScroll = 0x00200000;
inline constexpr std::uint32_t WsHScroll = 0x00100000;
// The style word of a document window: WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL.
inline constexpr std::uint32_t DocumentWindowStyle = WsClipSiblings | WsVScroll | WsHScroll;

// Virtual-key codes that the list view reacts to.
inline constexpr int VkReturn = 0x0D;
inline constexpr int VkPrior = 0x21;
inline constexpr int VkNext = 0x22;
inline constexpr int VkEnd = 0x23;
inline constexpr int VkHome = 0x24;
inline constexpr int VkLeft = 0x25;
inline constexpr int VkUp = 0x26;
inline constexpr int VkRight = 0x27;
inline constexpr int VkDown = 0x28;

// Scroll codes of both scroll bars.
inline constexpr int SbLineUp = 0;
inline constexpr int SbLineDown = 1;
inline constexpr int SbPageUp = 2;
inline constexpr int SbPageDown = 3;
inline constexpr int SbThumbPosition = 4;
inline constexpr int SbThumbTrack = 5;
inline constexpr int SbTop = 6;
inline constexpr int SbBottom = 7;
inline constexpr int SbEndScroll = 8;

enum class ScrollBar { Horizontal, Vertical };

struct ScrollRange {
  int min = 0;
  int max = 0;
  friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

// A rectangle given by its left, top, width and height.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// One on-screen window that shows a program window object.
class WindowElement {
 public:
  virtual ~WindowElement() = default;

  // Invalidates the whole client area; the window paints later. `erase` asks
  // for the background to be cleared first.
  virtual void Invalidate(bool erase) = 0;
  // Sets the text of the window's title bar (bytes, shown as Windows-1252).
  virtual void SetCaption(std::string_view caption) = 0;

  // Scroll bars. A range of 0 ... 0 hides the bar. Set calls redraw the bar.
  virtual int GetScrollPos(ScrollBar bar) const = 0;
  virtual void SetScrollPos(ScrollBar bar, int pos) = 0;
  virtual ScrollRange GetScrollRange(ScrollBar bar) const = 0;
  virtual void SetScrollRange(ScrollBar bar, int min, int max) = 0;

  // Mouse capture: while captured the window gets every mouse move and release.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;

  // Window state inside the MDI area.
  virtual bool IsMinimized() const = 0;
  virtual bool IsMaximized() const = 0;
  // The outer rectangle in MDI-area coordinates, as last seen while the
  // window was neither minimized nor maximized.
  virtual WindowRect NormalGeometry() const = 0;
};

// The two kinds of the file-name dialog.
enum class FileDialogKind { Open, Save };

// One edit field's part of a dialog's transfer record: a NUL-terminated text
// in a buffer of `size` bytes (so at most size - 1 characters).
struct TransferField {
  char* buffer;
  int size;
};

// Ids of the MDI area's arrangement requests.
enum class MdiArrangement { TileHorizontal, TileVertical, Cascade, ArrangeIcons };

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows a modal message box over `owner` (none when null) with the caption
  // and the text (a carriage return is a line break; shown as plain text).
  // Returns the button chosen: IdOk, IdCancel, IdYes or IdNo. Esc and the
  // close box give IdCancel for MbQuestion, IdNo for MbStopYesNo and IdOk
  // otherwise.
  virtual int AppMessageBox(WindowElement* owner, std::string_view text,
                            std::string_view caption, int style) = 0;

  // Runs dialog resource `dialogId` (110, 120, 130, 140 or 150) modally over
  // `parent` with `fields` as its transfer record, in control order. Returns
  // IdOk when closed by OK, the fields then holding the texts as confirmed;
  // otherwise IdCancel with the fields untouched, also when it cannot be shown.
  virtual int RunModal(WindowElement* parent, int dialogId,
                       std::span<TransferField> fields) = 0;

  // Runs the file-name dialog. On entry `path` holds a path or a pattern such
  // as "*.MRX". Returns IdOk with the chosen file's full path in `path` (its
  // case kept, ".mrx" added to a typed name without extension); otherwise
  // IdCancel with `path` unchanged.
  virtual int FileNameDialog(WindowElement* owner, FileDialogKind kind,
                             std::string_view caption, std::string& path) = 0;

  // Enables or greys the menu item (and its accelerator) with this command id.
  virtual void SetCommandEnabled(int commandId, bool enabled) = 0;

  // Creates the screen window of `window` as a child of the frame's MDI area,
  // from the window's attributes (style bits WsMinimize / WsMaximize and the
  // placement) and its title, attaches it to the window (AttachElement) and
  // shows it on top, active. Returns null when it cannot be created. The
  // element shows the window's rows and forwards its input to it.
  virtual WindowElement* CreateMdiChild(ScrollListWindow& window) = 0;
  // Detaches and destroys an element made by CreateMdiChild. Safe to call
  // from inside the element's own event handling.
  virtual void DestroyElement(WindowElement* element) = 0;

  // MDI requests.
  virtual void ArrangeMdi(MdiArrangement arrangement) = 0;
  // Activates the next (or previous) child after the active one.
  virtual void MdiNext(bool previous) = 0;
  virtual void MdiMaximize(WindowElement* child) = 0;
  virtual void MdiRestore(WindowElement* child) = 0;
  virtual void MdiActivate(WindowElement* child) = 0;
  // The active child, or null.
  virtual WindowElement* MdiActive() const = 0;
  // The MDI area's children, bottom-most first.
  virtual std::vector<WindowElement*> MdiStackingOrder() const = 0;

  // Closes the main window as its close box does (the program then asks the
  // documents and ends when they agree). Returns at once; the close happens
  // from the event loop.
  virtual void CloseMainWindow() = 0;
};

}  // namespace mirexa
