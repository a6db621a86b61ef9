// A scrolling list of text rows in a fixed-pitch font with one highlighted
// current row. The window holds no rows itself: a descendant supplies row n
// through GetLine and reacts to Enter and double-clicks in DefaultAction.
//
// State changes never paint: they invalidate, and the next Paint recomputes
// the spans, brings the current row into view and updates the scroll bars.
// The platform's widget forwards its input to the On... handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "entry/entry_line.h"
#include "framework/platform_window.h"
#include "listview/list_font.h"
#include "platform/paint_context.h"

namespace mirexa {

inline constexpr std::uint16_t ScrollListWindowType = 1051;

// What a click or a key does to the rows selected: the row alone (a plain
// move), the rows from the anchor to it (Shift), or that row in or out
// (Ctrl+click).
enum class RowSelecting : std::uint8_t { Only, Extend, Toggle };

class ScrollListWindow : public PlatformWindow {
 public:
  ScrollListWindow(PlatformWindow* parent, std::string_view title);
  // Restore: the platform window's fields, RowFont, then TopRow, CurrentRow,
  // LastRow, LeftColumn; LeftColumn comes back as 0.
  explicit ScrollListWindow(ObjectStream& stream);
  ~ScrollListWindow() override;

  std::uint16_t StreamType() const override { return ScrollListWindowType; }
  void Persist(ObjectStream& stream) override;
  const char* WindowClassName() const override { return "XLVScrollWindow"; }

  // Draws the visible rows and updates the spans and scroll bars.
  virtual void Paint(PaintContext& dc);
  // Text of one row; the base gives the empty line.
  virtual EntryLine GetLine(int row);
  // What Enter and a double-click do; the base does nothing.
  virtual void DefaultAction(int row);
  // Invalidates the client area without erasing; nothing without a window.
  virtual void RedrawList();
  virtual void SetTopAndCurrentRow(int row);
  virtual void SetCurrentRow(int row);
  virtual void SetLastRow(int row);
  virtual void SetLeftColumn(int column);
  virtual void EnsureCurrentVisible();
  virtual void UpdateScrollBars();
  // Maps a client y to a row; false when there are no rows.
  virtual bool RowFromPoint(int y, int& row);

  // The selection. The base selects nothing but the current row: SelectRow
  // makes the row current whatever `how` says. A descendant that holds a
  // selection of several rows paints them in the highlight colours and
  // marks the current row among them with a focus frame.
  virtual void SelectRow(int row, RowSelecting how);
  virtual bool IsRowSelected(int row) const { return row == currentRow_; }
  // True while nothing but the current row is selected: the rows are drawn
  // as a list without a selection draws them.
  virtual bool SelectionIsCurrentRow() const { return true; }

  // Input, as the platform's widget delivers it. Shift with Up, Down, Page
  // Up, Page Down, Home (the first row) and End (the last) extends the
  // selection; with Ctrl, Shift changes nothing.
  void OnKeyDown(int virtualKey, bool ctrl, bool shift = false);
  void OnVScroll(int code, int thumbPosition);
  void OnHScroll(int code, int thumbPosition);
  // A press with Shift extends the selection to its row, and so does the
  // drag that follows; with Ctrl it adds or removes its row.
  void OnLButtonDown(int y, bool ctrl = false, bool shift = false);
  void OnMouseMove(int y);
  void OnLButtonUp();
  void OnLButtonDblClk(int y);
  // Characters typed in the list that no key of the list handles (bytes;
  // Esc is 27). True when the window took them; the base takes none.
  virtual bool OnCharacters(std::string_view typed);

  // Releases the mouse capture if held (the platform calls it before it
  // destroys the screen window).
  void ReleaseMouseCapture();

  ListFont& RowFont() { return *rowFont_; }
  const ListFont& RowFont() const { return *rowFont_; }

  int TopRow() const { return topRow_; }
  int CurrentRow() const { return currentRow_; }
  int LastRow() const { return lastRow_; }
  int LeftColumn() const { return leftColumn_; }
  int LineExtent() const { return lineExtent_; }
  int RowSpan() const { return rowSpan_; }
  int ColumnSpan() const { return columnSpan_; }
  bool MouseCaptured() const { return mouseCaptured_; }

 protected:
  // For descendants that reset the view directly (StringListView::SetList).
  void ResetView();
  // The top row that the next paint will choose for the current row `row`
  // (EnsureCurrentVisible's rule over the last paint's spans).
  int TopRowFor(int row) const;

  std::unique_ptr<ListFont> rowFont_;
  int topRow_ = 0;
  int currentRow_ = 0;
  int lastRow_ = -1;
  int leftColumn_ = 0;
  int lineExtent_ = -1;
  int rowSpan_ = 0;
  int columnSpan_ = 0;
  bool mouseCaptured_ = false;
  // The top row of the rows on screen, as the last paint drew them and cursor
  // moves since then moved them; -1 once a change left the whole picture to
  // the next paint. A move of the current row repaints only what it changes.
  int shownTop_ = -1;
  // What the drag of the last press does to the selection.
  RowSelecting dragSelecting_ = RowSelecting::Only;
};

}  // namespace mirexa
