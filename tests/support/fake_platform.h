// A scripted stand-in for the windowing system: answers come from queues
// that a test fills, and every call is recorded for the test to check.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "document/glossary_diff.h"
#include "exchange/glossary_import.h"
#include "platform/paint_context.h"
#include "platform/platform.h"
#include "resources/command_table.h"

namespace mirexa {

// The numbers of the seam printed as numbers in test messages.
inline std::ostream& operator<<(std::ostream& out, CommandId id) {
  return out << "command " << static_cast<int>(id);
}
inline std::ostream& operator<<(std::ostream& out, DialogId id) {
  return out << "dialog " << static_cast<int>(id);
}
inline std::ostream& operator<<(std::ostream& out, DialogResult result) {
  return out << "result " << static_cast<int>(result);
}
inline std::ostream& operator<<(std::ostream& out, BoxStyle style) {
  return out << "style " << static_cast<int>(style);
}

}  // namespace mirexa

namespace mirexa::test {

// A screen window that only remembers what was done to it.
class FakeWindowElement : public WindowElement {
 public:
  void Invalidate(bool erase) override;
  void SetCaption(std::string_view caption) override { caption_ = std::string(caption); }
  int GetScrollPos(ScrollBar bar) const override { return Bar(bar).pos; }
  void SetScrollPos(ScrollBar bar, int pos) override;
  ScrollRange GetScrollRange(ScrollBar bar) const override { return Bar(bar).range; }
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  void SetCapture() override {
    ++captures;
    captured = true;
  }
  void ReleaseCapture() override {
    ++releases;
    captured = false;
  }
  bool IsMinimized() const override { return minimized; }
  bool IsMaximized() const override { return maximized; }
  WindowRect NormalGeometry() const override { return normalGeometry; }
  bool KnowsPosition() const override { return knowsPosition; }
  void ShowFilter(const FilterState& state, bool focusBar) override {
    filter = state;
    ++filterShows;
    if (focusBar) ++filterFocuses;
  }

  void ShowFileNotice(FileNotice notice) override {
    fileNotice = notice;
    ++fileNoticeShows;
  }

  const std::string& Caption() const { return caption_; }

  bool knowsPosition = true;
  FileNotice fileNotice = FileNotice::None;  // what the bar about the file was last told
  int fileNoticeShows = 0;

  struct BarState {
    int pos = 0;
    ScrollRange range;
    int posSets = 0;
    int rangeSets = 0;
  };
  const BarState& Bar(ScrollBar bar) const {
    return bar == ScrollBar::Horizontal ? horizontal : vertical;
  }

  int invalidations = 0;  // every Invalidate
  int erasingInvalidations = 0;
  int captures = 0;
  int releases = 0;
  bool captured = false;
  bool minimized = false;
  bool maximized = false;
  WindowRect normalGeometry{10, 20, 300, 200};
  FilterState filter;  // what the filter bar was last told to show
  int filterShows = 0;
  int filterFocuses = 0;  // of them, those that gave the bar the focus
  BarState horizontal;
  BarState vertical;
  ScrollListWindow* window = nullptr;  // set by FakePlatform::CreateMdiChild

 private:
  BarState& Bar(ScrollBar bar) { return bar == ScrollBar::Horizontal ? horizontal : vertical; }
  std::string caption_;
};

struct MessageBoxCall {
  WindowElement* owner;
  std::string text;
  std::string caption;
  BoxStyle style;
};

struct DialogCall {
  WindowElement* parent;
  DialogId dialogId;
  std::vector<std::string> fieldsIn;  // the texts the dialog opened with
  std::vector<int> sizes;
};

struct DialogAnswer {
  DialogResult result = IdOk;
  std::vector<std::string> texts;  // written back on IdOk, cut to size - 1
};

struct FileDialogCall {
  WindowElement* owner;
  FileDialogKind kind;
  std::string caption;
  std::string pathIn;
  std::string patterns = {};
};

struct FileDialogAnswer {
  DialogResult result = IdOk;
  std::string path;
};

struct ImportPreviewCall {
  WindowElement* owner;
  std::string fileName;
  ImportPreview preview;  // a copy, as it was shown first
  RepeatedKeyChoice choiceIn;
};

struct ImportPreviewAnswer {
  DialogResult result = IdOk;
  RepeatedKeyChoice choice = RepeatedKeyChoice::AddBeside;
  // The header box as the user leaves it; none leaves it alone.
  std::optional<bool> header;
};

struct ChangesPreviewCall {
  WindowElement* owner;
  std::string source;
  GlossaryDiff diff;  // a copy, as it was shown
};

struct ChangesPreviewAnswer {
  DialogResult result = IdOk;
  // The check boxes as the user leaves them; none leaves them as they were.
  std::optional<std::array<bool, DiffGroupCount>> take;
};

struct VersionsCall {
  WindowElement* owner;
  std::string fileName;
  std::vector<VersionRow> rows;
};

struct VersionsAnswer {
  DialogResult result = IdOk;
  int chosen = 0;
};

class FakePlatform : public Platform {
 public:
  DialogResult AppMessageBox(WindowElement* owner, std::string_view text, std::string_view caption,
                             BoxStyle style) override;
  DialogResult RunModal(WindowElement* parent, DialogId dialogId,
                        std::span<TransferField> fields) override;
  DialogResult FileNameDialog(WindowElement* owner, FileDialogKind kind, std::string_view caption,
                              std::string& path, std::string_view patterns = {}) override;
  DialogResult ImportPreviewDialog(WindowElement* owner, std::string_view fileName,
                                   TableImport& import, RepeatedKeyChoice& choice) override;
  // A scripted clipboard: `clipboard` is what it holds; a write replaces
  // it (the text made at once), unless `failClipboard` is set.
  bool SetClipboard(std::string_view lines, std::function<std::string()> text) override;
  bool ClipboardReadable() const override {
    return (clipboard.hasLines && !clipboard.lines.empty()) ||
           (clipboard.hasText && !clipboard.text.empty());
  }
  ClipboardContent ReadClipboard() const override { return clipboard; }
  DialogResult ChangesPreviewDialog(WindowElement* owner, std::string_view source,
                                    GlossaryDiff& diff) override;
  DialogResult VersionsDialog(WindowElement* owner, std::string_view fileName,
                              std::span<const VersionRow> rows, int& chosen) override;
  void WatchFiles(std::span<const std::string> paths) override {
    watchedFiles.assign(paths.begin(), paths.end());
    ++watchCalls;
  }
  void SetCommandEnabled(CommandId commandId, bool enabled) override;
  void SetCommandItem(CommandId commandId, std::string_view text, bool enabled) override;
  void SetCommandChecked(CommandId commandId, bool checked) override;
  WindowElement* CreateMdiChild(ScrollListWindow& window) override;
  void DestroyElement(WindowElement* element) override;
  void BeginMdiBatch() override { mdiCalls.push_back("begin-batch"); }
  void EndMdiBatch() override { mdiCalls.push_back("end-batch"); }
  void ArrangeMdi(MdiArrangement arrangement) override;
  void MdiNext(bool previous) override;
  void MdiMaximize(WindowElement* child) override;
  void MdiRestore(WindowElement* child) override;
  // What the user's click on a child does: activates it, and it comes to
  // the top of the stacking order.
  void MdiActivate(WindowElement* child);
  WindowElement* MdiActive() const override { return active_; }
  std::vector<WindowElement*> MdiStackingOrder() const override;
  void CloseMainWindow() override { ++closeMainWindowRequests; }
  void WakeIdleAfter(int milliseconds) override { idleWakeRequests.push_back(milliseconds); }

  // Scripted answers, taken in order. An empty queue answers IdOk for a
  // message box and IdCancel for dialogs, and counts as unexpected.
  std::deque<DialogResult> messageBoxAnswers;
  std::deque<DialogAnswer> dialogAnswers;
  std::deque<FileDialogAnswer> fileDialogAnswers;
  std::deque<ImportPreviewAnswer> importPreviewAnswers;
  std::deque<ChangesPreviewAnswer> changesPreviewAnswers;
  std::deque<VersionsAnswer> versionsAnswers;
  bool failNextCreate = false;
  ClipboardContent clipboard;
  bool failClipboard = false;
  int clipboardWrites = 0;
  // The menu's commands, as the main window would build them: only their
  // checkable ones take a check mark.
  std::span<const CommandEntry> commands = CommandTable();

  // What happened.
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<DialogCall> dialogs;
  std::vector<FileDialogCall> fileDialogs;
  std::vector<ImportPreviewCall> importPreviews;
  std::vector<ChangesPreviewCall> changesPreviews;
  std::vector<VersionsCall> versionLists;
  std::vector<std::string> watchedFiles;  // what WatchFiles was last given
  int watchCalls = 0;
  std::vector<std::pair<CommandId, bool>> commandStateCalls;  // in call order
  std::map<CommandId, bool> commandEnabled;                   // last state by id
  std::map<CommandId, std::string> commandTexts;  // last text by id, from SetCommandItem
  std::map<CommandId, bool> commandChecked;       // last check mark by id
  std::vector<std::string> mdiCalls;
  int unexpectedCalls = 0;
  int destroyedElements = 0;
  int closeMainWindowRequests = 0;
  std::vector<int> idleWakeRequests;  // WakeIdleAfter's waits, in call order

  // The elements made so far that still exist.
  FakeWindowElement* ElementOf(const ScrollListWindow& window) const;

 private:
  std::vector<std::unique_ptr<FakeWindowElement>> elements_;  // stacking order, bottom first
  WindowElement* active_ = nullptr;
};

// A paint context over a fixed character cell that records every TextOut.
class RecordingPaintContext : public PaintContext {
 public:
  RecordingPaintContext(ClientRect client, int cellWidth, int cellHeight)
      : client_(client), cellWidth_(cellWidth), cellHeight_(cellHeight) {}

  ClientRect GetClientRect() const override { return client_; }
  FontHandle CreateFontIndirect(const LogFont& record) override;
  FontHandle SelectObject(FontHandle font) override;
  void DeleteObject(FontHandle font) override;
  ColourRef GetTextColor() const override { return textColour_; }
  ColourRef GetBkColor() const override { return backColour_; }
  void SetTextColor(ColourRef colour) override { textColour_ = colour; }
  void SetBkColor(ColourRef colour) override { backColour_ = colour; }
  TextExtent GetTextExtent(std::string_view text) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void DrawFocusFrame(int x, int y, int width, int height) override {
    frames.push_back({x, y, width, height, textColour_});
  }

  struct Frame {
    int x;
    int y;
    int width;
    int height;
    ColourRef colour;
  };
  std::vector<Frame> frames;

  struct Drawn {
    int x;
    int y;
    std::string text;
    ColourRef textColour;
    ColourRef backColour;
  };
  std::vector<Drawn> drawn;
  std::vector<LogFont> createdFonts;
  std::vector<FontHandle> deletedFonts;
  FontHandle selectedFont = kOwnFont;  // the context's own font at first
  bool failFontCreation = false;

  static constexpr FontHandle kOwnFont = 1;
  static constexpr ColourRef kText = 0x000000;
  static constexpr ColourRef kBack = 0xFFFFFF;

 private:
  ClientRect client_;
  int cellWidth_;
  int cellHeight_;
  ColourRef textColour_ = kText;
  ColourRef backColour_ = kBack;
  FontHandle nextFont_ = 2;
  std::set<FontHandle> liveFonts_;
};

}  // namespace mirexa::test
