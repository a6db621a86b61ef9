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
// src/qt implements this with Qt Widgets; tests/support has a
// scripted fake that queues answers and records every call.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

class PlatformWindow;
class ScrollListWindow;
class TableImport;
struct GlossaryDiff;
enum class RepeatedKeyChoice : std::uint8_t;

// The numbers that cross the seam are distinct types, so that one kind can
// not be passed where another is meant; each keeps its classic value.
//
// A command: every menu item and accelerator carries one (the ids are in
// resources/commands.h).
enum class CommandId : int {};
// A dialog resource (110, 120, 130, 140, 150).
enum class DialogId : int {};
// The button that closed a message box or a dialog.
enum class DialogResult : int {};
// A message box's buttons (low four bits) and icon (next four bits).
enum class BoxStyle : int {};

inline constexpr DialogResult IdOk{1};
inline constexpr DialogResult IdCancel{2};
inline constexpr DialogResult IdRetry{4};
inline constexpr DialogResult IdYes{6};
inline constexpr DialogResult IdNo{7};

// Message box styles in use.
inline constexpr BoxStyle MbStop{16};         // stop icon, OK
inline constexpr BoxStyle MbStopYesNo{20};    // stop icon, Yes / No (the "Application Error" box)
inline constexpr BoxStyle MbQuestion{35};     // question icon, Yes / No / Cancel
inline constexpr BoxStyle MbExclamation{48};  // exclamation icon, OK
inline constexpr BoxStyle MbInformation{64};  // information icon, OK
// Question icon, Yes / No with Yes the default (MB_YESNO | MB_ICONQUESTION).
inline constexpr BoxStyle MbQuestionYesNo{36};
// Question icon, Yes / No with No the default (MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2): a question whose careless Return must not do harm.
inline constexpr BoxStyle MbQuestionYesNoNoDefault{292};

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

// What a document's filter bar shows: whether it is open, its text (bytes,
// shown as Windows-1252), the "Repeated keys" toggle and the count of shown
// entries out of all.
struct FilterState {
  bool open = false;
  std::string text;
  bool repeatedKeys = false;
  int shown = 0;
  int total = 0;
};

// What a document's bar about its file says: nothing (hidden), that
// another program changed the file while the window holds unsaved changes
// ("Changed by another program." with Show changes, Reload and Keep mine),
// or that the file is gone.
enum class FileNotice : std::uint8_t { None, Changed, Vanished };

// One row of the list of a file's earlier versions: when it was kept (the
// local date and time as text), its entries, and what it holds against the
// window: lines it has that the window lacks, and lines it lacks.
struct VersionRow {
  std::string when;
  int entries = 0;
  int added = 0;
  int removed = 0;
};

// One on-screen window that shows a program window object.
// A band of the client area across its full width: y from top to bottom
// (exclusive), in pixels.
struct PixelBand {
  int top = 0;
  int bottom = 0;
};

class WindowElement {
 public:
  virtual ~WindowElement() = default;

  // Invalidates the whole client area; the window paints later. `erase` asks
  // for the background to be cleared first.
  virtual void Invalidate(bool erase) = 0;
  // Moves the shown picture of the client area by `dy` pixels (down when
  // positive; 0 moves nothing), then invalidates, without erasing, the bands
  // of the full width from each band's top to its bottom (exclusive): a cheap
  // form of Invalidate(false) for a window that knows what changed. An
  // element that cannot move pixels invalidates the whole client area.
  virtual void ScrollAndInvalidate(int /*dy*/, std::span<const PixelBand> /*bands*/) {
    Invalidate(false);
  }
  // Sets the text of the window's title bar: a file name's bytes (in angle
  // brackets while modified), shown decoded with the system's file-name
  // encoding; bytes that do not decode show as a replacement character.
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
  // Whether NormalGeometry's position is where the window is: false where
  // the window system does not tell a window its place (a top-level window
  // on Wayland), whose position then says nothing; its size still counts.
  virtual bool KnowsPosition() const { return true; }

  // The window's filter changed: shows the filter bar as `state` says, or
  // hides it when closed; with `focusBar` the bar takes the focus (and its
  // text is not selected, so that typing goes on after it). An element
  // without a filter bar ignores it.
  virtual void ShowFilter(const FilterState& /*state*/, bool /*focusBar*/) {}
  // Shows the bar about the window's file at the bottom (below the filter
  // bar), or hides it for FileNotice::None. An element without one ignores
  // it.
  virtual void ShowFileNotice(FileNotice /*notice*/) {}
};

// What the bar about a window's file reports to the window.
class FileNoticeInput {
 public:
  virtual ~FileNoticeInput() = default;
  virtual void ShowOutsideChanges() = 0;
  virtual void ReloadFromFile() = 0;
  virtual void KeepMine() = 0;
};

// What a filter bar reports to the window it belongs to.
class FilterInput {
 public:
  virtual ~FilterInput() = default;
  // The user edited the bar's text (bytes).
  virtual void FilterTextEdited(std::string_view text) = 0;
  // The user switched the "Repeated keys" toggle.
  virtual void FilterRepeatedKeysToggled(bool on) = 0;
  // The user closed the bar (Esc).
  virtual void FilterClosed() = 0;
};

// The two kinds of the file-name dialog.
enum class FileDialogKind { Open, Save };

// One edit field's part of a dialog's transfer record: a NUL-terminated text
// in a buffer of `size` bytes (so at most size - 1 characters).
struct TransferField {
  char* buffer;
  int size;
};

// The MIME type of the entry lines that Copy puts on the clipboard.
inline constexpr std::string_view EntryLinesMimeType = "application/x-mirexa-lines";

// What the clipboard holds, as far as the program can read it.
struct ClipboardContent {
  // The program's own entry lines (EntryLinesMimeType): each line's bytes
  // and CR LF, exactly as they were copied.
  bool hasLines = false;
  std::string lines;
  // Plain text of any program, as its bytes (UTF-8 from most programs).
  bool hasText = false;
  std::string text;
};

// Ids of the MDI area's arrangement requests.
enum class MdiArrangement { TileHorizontal, TileVertical, Cascade, ArrangeIcons };

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows a modal message box over `owner` (none when null) with the caption
  // and the text (a carriage return is a line break; shown as plain text).
  // Texts are UTF-8: a file name goes in as its bytes (the system spells
  // names in UTF-8), entry bytes as EntryTextAsUtf8 gives them.
  // Returns the button chosen: IdOk, IdCancel, IdYes or IdNo. Bits 8-11 of
  // the style pick the default button (0 the first). Esc and the close box
  // give IdCancel for MbQuestion, IdNo for MbStopYesNo, MbQuestionYesNo and
  // MbQuestionYesNoNoDefault, and IdOk otherwise.
  virtual DialogResult AppMessageBox(WindowElement* owner, std::string_view text,
                                     std::string_view caption, BoxStyle style) = 0;

  // Runs dialog resource `dialogId` (110, 120, 130, 140 or 150) modally over
  // `parent` with `fields` as its transfer record, in control order. Returns
  // IdOk when closed by OK, the fields then holding the texts as confirmed;
  // otherwise IdCancel with the fields untouched, also when it cannot be shown.
  virtual DialogResult RunModal(WindowElement* parent, DialogId dialogId,
                                std::span<TransferField> fields) = 0;

  // Runs the file-name dialog. On entry `path` holds a path or a pattern such
  // as "*.MRX". Returns IdOk with the chosen file's full path in `path` (its
  // case kept, ".mrx" added to a typed name without extension); otherwise
  // IdCancel with `path` unchanged. `patterns`, when not empty, offers other
  // kinds of file than glossaries: blank-separated patterns such as
  // "*.csv *.tsv", the extension of the chosen one (the first by default)
  // being the one added to a typed name.
  virtual DialogResult FileNameDialog(WindowElement* owner, FileDialogKind kind,
                                      std::string_view caption, std::string& path,
                                      std::string_view patterns = {}) = 0;

  // Shows what an import would do, from `import`'s preview: its rows in
  // their four groups with their counts and reasons, whether the first row
  // is taken as a header (the user may change that: `import` then works the
  // preview out again), and for the rows whose key is already in the
  // glossary the choice of what becomes of them, preset with `choice`.
  // Returns IdOk with the chosen `choice` when confirmed, `import` holding
  // the preview that was shown last; otherwise IdCancel with `choice`
  // unchanged, also when it cannot be shown (as here, for a platform that
  // has no such dialog).
  virtual DialogResult ImportPreviewDialog(WindowElement* /*owner*/, std::string_view /*fileName*/,
                                           TableImport& /*import*/, RepeatedKeyChoice& /*choice*/) {
    return IdCancel;
  }

  // The clipboard. SetClipboard puts `lines` (EntryLinesMimeType) there and,
  // beside them, the plain text (UTF-8) that `text` makes, in place of what
  // it held; the text is made when a program first asks for it (most
  // pastes never do), and `text` is kept as long as the clipboard holds
  // these lines. False when the clipboard could not take them.
  // ClipboardReadable says whether it holds the program's lines or text
  // that is not empty (cheap: called in every idle pass); ReadClipboard
  // gives what it holds. A platform without a clipboard takes nothing and
  // holds nothing.
  virtual bool SetClipboard(std::string_view /*lines*/, std::function<std::string()> /*text*/) {
    return false;
  }
  virtual bool ClipboardReadable() const { return false; }
  virtual ClipboardContent ReadClipboard() const { return {}; }

  // Shows what another version of the glossary (`source`: the file's name,
  // or a kept version's date) holds against the window, in the diff's three
  // groups, each with its check box (preset from `diff.take`). Returns IdOk
  // with the boxes as the user left them in `diff.take`; otherwise IdCancel
  // with `diff` unchanged, also when it cannot be shown.
  virtual DialogResult ChangesPreviewDialog(WindowElement* /*owner*/, std::string_view /*source*/,
                                            GlossaryDiff& /*diff*/) {
    return IdCancel;
  }
  // Lists the earlier versions of `fileName`, newest first. Returns IdOk with
  // the chosen row's index in `chosen`; otherwise IdCancel, `chosen` unchanged.
  virtual DialogResult VersionsDialog(WindowElement* /*owner*/, std::string_view /*fileName*/,
                                      std::span<const VersionRow> /*rows*/, int& /*chosen*/) {
    return IdCancel;
  }

  // The files of the open documents (bytes, as the system names them):
  // the platform watches each one and the folder it is in and, once changes
  // have settled for 300 ms (at most a second after the first of them) and
  // no modal dialog runs, has the frame look at the files again
  // (MainFrame::FollowFiles). A platform that cannot watch does nothing.
  virtual void WatchFiles(std::span<const std::string> /*paths*/) {}

  // Enables or greys the menu item (and its accelerator) with this command id.
  virtual void SetCommandEnabled(CommandId commandId, bool enabled) = 0;
  // Sets the text (as in the menu tables, a tab before the key) and the
  // state of a menu item whose text follows the program's state. A
  // platform whose menu texts are fixed only switches the state.
  virtual void SetCommandItem(CommandId commandId, std::string_view text, bool enabled) {
    (void)text;
    SetCommandEnabled(commandId, enabled);
  }
  // Sets the check mark of a menu item that the command table makes a
  // checkable one (CommandEntry::checked); an item that is not checkable
  // stays unchecked. A platform without check marks shows none.
  virtual void SetCommandChecked(CommandId commandId, bool checked) {
    (void)commandId;
    (void)checked;
  }

  // Creates the screen window of `window` as a child of the frame's MDI area,
  // from the window's attributes (style bits WsMinimize / WsMaximize and the
  // placement) and its title, attaches it to the window (AttachElement) and
  // shows it on top, active (see BeginMdiBatch for many at once). Returns null when it cannot be
  // created. The element shows the window's rows and forwards its input to it.
  virtual WindowElement* CreateMdiChild(ScrollListWindow& window) = 0;
  // Detaches and destroys an element made by CreateMdiChild. Safe to call
  // from inside the element's own event handling.
  virtual void DestroyElement(WindowElement* element) = 0;

  // Many windows at once (a desktop restored, every document closed):
  // between these two calls only CreateMdiChild and DestroyElement are
  // made. The windows created come in call order, each one above the ones
  // before, and after EndMdiBatch the top one is active, as if each had
  // been made or destroyed on its own; in between the new windows may not be
  // shown yet and MdiActive may be null. (One at a time, each window shown,
  // activated or closed costs Qt a look at all the others.) Batches do not
  // nest.
  virtual void BeginMdiBatch() = 0;
  virtual void EndMdiBatch() = 0;

  // MDI requests.
  virtual void ArrangeMdi(MdiArrangement arrangement) = 0;
  // Next (previous false): activates the child just below the active one in
  // the stacking order and sends the active one to the bottom. Previous:
  // activates the bottom-most child, which comes to the top; the others keep
  // their order. Minimized children take part like the others. Nothing
  // happens with fewer than two children.
  virtual void MdiNext(bool previous) = 0;
  virtual void MdiMaximize(WindowElement* child) = 0;
  virtual void MdiRestore(WindowElement* child) = 0;
  // The active child, or null.
  virtual WindowElement* MdiActive() const = 0;
  // The MDI area's children in stacking order, bottom-most first; the active
  // one is the last. Minimizing or restoring a child does not move it.
  virtual std::vector<WindowElement*> MdiStackingOrder() const = 0;

  // Closes the main window as its close box does (the program then asks the
  // documents and ends when they agree). Returns at once; the close happens
  // from the event loop.
  virtual void CloseMainWindow() = 0;

  // The idle pass runs again within `milliseconds` even when no event
  // comes (the idle pass has work waiting for its time); a later request
  // for a longer wait does not put an earlier one off.
  virtual void WakeIdleAfter(int /*milliseconds*/) {}
};

}  // namespace mirexa
