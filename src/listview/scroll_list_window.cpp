// The list window: rows, current row, horizontal offset, scroll bars,
// keyboard and mouse, and the paint that draws the visible rows.
#include "listview/scroll_list_window.h"

#include <algorithm>
#include <string>
#include <utility>

namespace mirexa {

namespace {

// The longest line a row can hold; the horizontal extent once rows are drawn.
constexpr int FullLineExtent = MaxLineLength;

}  // namespace

// No screen window is attached during construction, so UpdateScrollBars can touch leftColumn_ here
// but no scroll bar. The bars get their ranges at the end of the first paint after a window is
// attached.
ScrollListWindow::ScrollListWindow(PlatformWindow* parent, std::string_view title)
    : PlatformWindow(parent, title), rowFont_(std::make_unique<ListFont>()) {
  Attr.style |= WsVScroll | WsHScroll;
  UpdateScrollBars();
}

// Fields must be read in the order that Persist writes them: the window's own part, the font
// object, then four i16 values.
ScrollListWindow::ScrollListWindow(ObjectStream& stream) : PlatformWindow(stream) {
  std::unique_ptr<Streamable> font = stream.ReadObject();
  if (auto* listFont = dynamic_cast<ListFont*>(font.get())) {
    // Ownership moves from the Streamable pointer to rowFont_. When the cast fails, `font` keeps
    // the object and destroys it at the end of the constructor.
    font.release();
    rowFont_.reset(listFont);
  } else {
    // Missing, damaged or of another type: the list keeps a default font.
    rowFont_ = std::make_unique<ListFont>();
  }
  topRow_ = stream.ReadI16();
  currentRow_ = stream.ReadI16();
  // -1 stands for an empty list, so a lower stored value is raised to it.
  lastRow_ = std::max<int>(stream.ReadI16(), -1);
  leftColumn_ = stream.ReadI16();
  // Extent and spans are measurements of a paint and are not stored. With an extent of -1,
  // UpdateScrollBars below sets leftColumn_ to 0, so a restored list starts at its left edge
  // whatever column was read.
  lineExtent_ = -1;
  rowSpan_ = 0;
  columnSpan_ = 0;
  mouseCaptured_ = false;
  UpdateScrollBars();
}

ScrollListWindow::~ScrollListWindow() { ReleaseMouseCapture(); }

void ScrollListWindow::Persist(ObjectStream& stream) {
  PlatformWindow::Persist(stream);
  stream.WriteObject(rowFont_.get());
  stream.WriteI16(static_cast<std::int16_t>(topRow_));
  stream.WriteI16(static_cast<std::int16_t>(currentRow_));
  stream.WriteI16(static_cast<std::int16_t>(lastRow_));
  stream.WriteI16(static_cast<std::int16_t>(leftColumn_));
}

// Measures the window, brings the current row into view, draws the whole rows that fit, and sets
// the scroll bars from the result. The spans, lineExtent_ and shownTop_ set here are what the key,
// mouse and scroll handlers work with until the next paint.
void ScrollListWindow::Paint(PaintContext& dc) {
  lineExtent_ = -1;
  if (lastRow_ >= 0) {
    ListFont& font = RowFont();
    // Selecting the font measures the character cell, so it has to come before the spans are
    // worked out.
    font.SelectFont(dc);
    const ClientRect client = dc.GetClientRect();
    const int cellHeight = font.CharHeight();
    // The spans are one less than the number of whole cells, so topRow_ + rowSpan_ is the last
    // whole row. With bottom 99 and a cell 16 high, 100 / 16 = 6 rows fit and rowSpan_ is 5. A
    // window lower than one cell gives -1, and the row loop does not run.
    rowSpan_ = (client.bottom + 1) / cellHeight - 1;
    columnSpan_ = (client.right + 1) / font.CharWidth() - 1;
    EnsureCurrentVisible();

    // Every row is one character wider than the whole columns that fit, so
    // the partly visible column at the right edge is covered too.
    const int width = std::min(columnSpan_ + 2, MaxLineLength);
    // Text fills the whole columns, and the extra column that `width` adds is padded with a blank.
    // With columnSpan_ 79, up to 80 characters are taken and the row is padded to 81.
    const int take = std::max(columnSpan_ + 1, 0);
    const std::size_t start = static_cast<std::size_t>(std::max(leftColumn_, 0));
    std::string piece;
    piece.reserve(MaxLineLength);
    bool drewRow = false;
    // With a selection beyond the current row, the selected rows are lit and
    // the current one gets a focus frame; otherwise the current row alone is.
    const bool plain = SelectionIsCurrentRow();
    // Rows past lastRow_ are drawn too, as blanks, so that rows left from an earlier picture are
    // overwritten.
    for (int r = topRow_; r <= topRow_ + rowSpan_; ++r) {
      piece.clear();
      if (r >= 0 && r <= lastRow_) {
        // View gives a string_view, so the line stays in a named local until `piece` has copied
        // its characters. The size test below also keeps substr from throwing when the row ends
        // left of the first shown column.
        const EntryLine line = GetLine(r);
        const std::string_view text = line.View();
        if (start < text.size()) piece.assign(text.substr(start, static_cast<std::size_t>(take)));
      }
      if (static_cast<int>(piece.size()) < width)
        piece.resize(static_cast<std::size_t>(width), ' ');
      const bool lit = plain ? r == currentRow_ : r <= lastRow_ && IsRowSelected(r);
      if (lit) font.HighlightColors();
      dc.TextOut(0, (r - topRow_) * cellHeight, piece);
      if (!plain && r == currentRow_)
        dc.DrawFocusFrame(0, (r - topRow_) * cellHeight, width * font.CharWidth(), cellHeight);
      if (lit) font.NormalColors();
      drewRow = true;
    }
    font.ReleaseFont();
    if (drewRow) lineExtent_ = FullLineExtent;
    // Records which row the picture on screen starts with, so that SetCurrentRow can move that
    // picture. -1 means there is no picture to move.
    shownTop_ = drewRow ? topRow_ : -1;
  } else {
    shownTop_ = -1;
  }
  UpdateScrollBars();
}

EntryLine ScrollListWindow::GetLine(int /*row*/) { return EntryLine(); }

// Return passes the current row without checking that the list has rows; a double click passes a
// row that exists.
void ScrollListWindow::DefaultAction(int /*row*/) {}

void ScrollListWindow::RedrawList() {
  // Until the next paint nothing on screen counts as valid, so a SetCurrentRow in between asks for
  // a full redraw as well.
  shownTop_ = -1;
  if (WindowElement* element = Element()) element->Invalidate(false);
}

// Gives the top row that the next paint would choose for `row`, without changing topRow_. It must
// follow the same rule as EnsureCurrentVisible, or SetCurrentRow would move the picture to a place
// the paint does not agree with. With topRow_ 0 and rowSpan_ 9, row 12 gives 3, so rows 3 to 12
// show.
int ScrollListWindow::TopRowFor(int row) const {
  int top = topRow_;
  if (lastRow_ < 1) {
    top = 0;
  } else if (top > row) {
    top = row;
  } else if (row - rowSpan_ > top) {
    top = row - rowSpan_;
  }
  return std::max(top, 0);
}

void ScrollListWindow::SetTopAndCurrentRow(int row) {
  // The lower limit is applied last, so an empty list (lastRow_ -1) ends at row 0.
  if (row > lastRow_) row = lastRow_;
  if (row < 0) row = 0;
  topRow_ = row;
  currentRow_ = row;
  RedrawList();
}

void ScrollListWindow::SetCurrentRow(int row) {
  if (row > lastRow_) row = lastRow_;
  if (row < 0) row = 0;
  if (row == currentRow_) return;
  const int old = currentRow_;
  currentRow_ = row;
  WindowElement* element = Element();
  if (element == nullptr || shownTop_ < 0 || rowSpan_ < 0) {
    RedrawList();
    return;
  }
  // The rows on screen stay valid: the picture moves by the rows that the
  // next paint's top row differs by, and only the rows that change are drawn
  // again (the old and the new current row, the rows moved into view and the
  // strip below the whole rows, which a move fills with a row).
  const int top = TopRowFor(row);
  // Measured from shownTop_, not topRow_, because several moves may come before one paint and each
  // starts from the picture the last one left. Going from shownTop_ 0 to top 3 gives -3: the
  // picture moves up three rows. A move of `rows` or more leaves no old row to keep.
  const int moved = shownTop_ - top;
  const int rows = rowSpan_ + 1;
  if (moved >= rows || -moved >= rows) {
    RedrawList();
    return;
  }
  const int cell = RowFont().CharHeight();
  constexpr int kToTheBottom = 1 << 20;
  // Bands are counted from the new top row, so they describe places after the move. The old row's
  // band may lie outside the window.
  const auto band = [&](int r) { return PixelBand{(r - top) * cell, (r - top + 1) * cell}; };
  PixelBand bands[4];
  std::size_t count = 0;
  bands[count++] = band(old);
  bands[count++] = band(row);
  if (moved < 0) {
    // With 10 rows, moved -3 and a cell of 16, seven rows stay and the band starts at pixel 112.
    // It runs to the bottom, so it takes in the strip below the whole rows.
    bands[count++] = PixelBand{(rows + moved) * cell, kToTheBottom};
  } else if (moved > 0) {
    bands[count++] = PixelBand{0, moved * cell};
    bands[count++] = PixelBand{rows * cell, kToTheBottom};
  }
  shownTop_ = top;
  element->ScrollAndInvalidate(moved * cell, std::span<const PixelBand>(bands, count));
}

void ScrollListWindow::SetLastRow(int row) {
  if (row < -1) row = -1;
  // An unchanged count does not redraw. A caller that changes the rows' contents but not their
  // number has to call RedrawList itself.
  if (row == lastRow_) return;
  lastRow_ = row;
  if (currentRow_ > lastRow_) currentRow_ = lastRow_;
  RedrawList();
}

// Callers pass sums such as leftColumn_ - columnSpan_ unchecked and rely on the limits here. Each
// row's text shifts with the column, so the whole list is redrawn.
void ScrollListWindow::SetLeftColumn(int column) {
  if (column < 0) {
    column = 0;
  } else if (column > lineExtent_ - columnSpan_) {
    // Negative while nothing has been drawn (LineExtent -1); painting then
    // cuts the rows as for column 0.
    column = lineExtent_ - columnSpan_;
  }
  if (column == leftColumn_) return;
  leftColumn_ = column;
  RedrawList();
}

// Needs rowSpan_ from the current paint, and changes topRow_ by the least that shows the current
// row.
void ScrollListWindow::EnsureCurrentVisible() {
  if (lastRow_ < 1) {
    topRow_ = 0;
  } else if (topRow_ > currentRow_) {
    topRow_ = currentRow_;
  } else if (currentRow_ - rowSpan_ > topRow_) {
    topRow_ = currentRow_ - rowSpan_;
  }
  if (topRow_ < 0) topRow_ = 0;
}

// Also corrects leftColumn_, even without a screen window. Positions and ranges are set where they
// differ from what the element reports.
void ScrollListWindow::UpdateScrollBars() {
  WindowElement* element = Element();

  int horizontalMax = 0;
  if (lastRow_ < 0 || lineExtent_ - columnSpan_ < 2) {
    leftColumn_ = 0;
  } else {
    if (element != nullptr && element->GetScrollPos(ScrollBar::Horizontal) != leftColumn_)
      element->SetScrollPos(ScrollBar::Horizontal, leftColumn_);
    // The last column at which the view can start: an extent of 100 with columnSpan_ 79 gives 20.
    horizontalMax = lineExtent_ - (columnSpan_ + 1);
  }
  if (element == nullptr) return;
  if (element->GetScrollRange(ScrollBar::Horizontal) != ScrollRange{0, horizontalMax})
    element->SetScrollRange(ScrollBar::Horizontal, 0, horizontalMax);

  // The vertical thumb shows the current row, not the top row.
  int verticalMax = 0;
  if (lastRow_ >= 1) {
    verticalMax = lastRow_;
    if (element->GetScrollPos(ScrollBar::Vertical) != currentRow_)
      element->SetScrollPos(ScrollBar::Vertical, currentRow_);
  }
  if (element->GetScrollRange(ScrollBar::Vertical) != ScrollRange{0, verticalMax})
    element->SetScrollRange(ScrollBar::Vertical, 0, verticalMax);
}

// Points above or below the rows, as in a drag with the mouse captured, give the first or last
// whole row shown. With a cell of 16, rowSpan_ 9 and topRow_ 3, y 500 gives 31, cut to 9, so row
// 12. Returns false and leaves `row` alone when the list is empty.
bool ScrollListWindow::RowFromPoint(int y, int& row) {
  if (lastRow_ < 0) return false;
  int r = y / RowFont().CharHeight();
  if (r < 0) {
    r = 0;
  } else if (r > rowSpan_) {
    r = rowSpan_;
  }
  row = std::min(topRow_ + r, lastRow_);
  return true;
}

// The mode is ignored here, so Shift+Down does the same as Down.
void ScrollListWindow::SelectRow(int row, RowSelecting /*how*/) { SetCurrentRow(row); }

void ScrollListWindow::OnKeyDown(int virtualKey, bool ctrl, bool shift) {
  // Shift with a key that does not move the row falls through to the plain handling below, and
  // Shift together with Ctrl counts as Ctrl.
  if (shift && !ctrl && lastRow_ >= 0) {
    int row = 0;
    bool extends = true;
    switch (virtualKey) {
      case VkUp:
        row = currentRow_ - 1;
        break;
      case VkDown:
        row = currentRow_ + 1;
        break;
      case VkPrior:
        // A page is rowSpan_, one less than the whole rows shown, so one row of the old page stays
        // in view.
        row = currentRow_ - rowSpan_;
        break;
      case VkNext:
        row = currentRow_ + rowSpan_;
        break;
      case VkHome:
        row = 0;
        break;
      case VkEnd:
        row = lastRow_;
        break;
      default:
        extends = false;
        break;
    }
    if (extends) {
      // std::clamp needs its upper limit not below the lower one; the lastRow_ test above ensures
      // that.
      SelectRow(std::clamp(row, 0, lastRow_), RowSelecting::Extend);
      return;
    }
  }
  // With Ctrl, Page Up and Page Down go to the ends of the list, Home and End to the ends of the
  // visible page. Other Ctrl keys stop here, so Ctrl+Return does not run DefaultAction.
  if (ctrl) {
    switch (virtualKey) {
      case VkPrior:
        SetCurrentRow(0);
        break;
      case VkNext:
        SetCurrentRow(lastRow_);
        break;
      case VkHome:
        SetCurrentRow(topRow_);
        break;
      case VkEnd:
        SetCurrentRow(topRow_ + rowSpan_);
        break;
      case VkLeft:
        SetLeftColumn(leftColumn_ - columnSpan_);
        break;
      case VkRight:
        SetLeftColumn(leftColumn_ + columnSpan_);
        break;
      default:
        break;
    }
    return;
  }
  switch (virtualKey) {
    case VkUp:
      SetCurrentRow(currentRow_ - 1);
      break;
    case VkDown:
      SetCurrentRow(currentRow_ + 1);
      break;
    case VkPrior:
      SetCurrentRow(currentRow_ - rowSpan_);
      break;
    case VkNext:
      SetCurrentRow(currentRow_ + rowSpan_);
      break;
    // Without Shift or Ctrl, Home and End move sideways and leave the current row alone.
    case VkHome:
      SetLeftColumn(0);
      break;
    case VkEnd:
      SetLeftColumn(lineExtent_ - columnSpan_);
      break;
    case VkLeft:
      SetLeftColumn(leftColumn_ - 1);
      break;
    case VkRight:
      SetLeftColumn(leftColumn_ + 1);
      break;
    case VkReturn:
      DefaultAction(currentRow_);
      break;
    default:
      break;
  }
}

void ScrollListWindow::OnVScroll(int code, int thumbPosition) {
  switch (code) {
    case SbLineUp:
      SetCurrentRow(currentRow_ - 1);
      break;
    case SbLineDown:
      SetCurrentRow(currentRow_ + 1);
      break;
    case SbPageUp:
      SetCurrentRow(currentRow_ - rowSpan_);
      break;
    case SbPageDown:
      SetCurrentRow(currentRow_ + rowSpan_);
      break;
    case SbThumbPosition:
      // The vertical range runs from 0 to lastRow_, so the thumb position is itself a row number.
      SetCurrentRow(thumbPosition);
      break;
    case SbTop:
      SetCurrentRow(0);
      break;
    case SbBottom:
      SetCurrentRow(lastRow_);
      break;
    default:
      // The list does not follow the thumb while it is dragged.
      break;
  }
}

// The codes are shared with the vertical bar: "up" means left here and "down" means right.
void ScrollListWindow::OnHScroll(int code, int thumbPosition) {
  switch (code) {
    case SbLineUp:
      SetLeftColumn(leftColumn_ - 1);
      break;
    case SbLineDown:
      SetLeftColumn(leftColumn_ + 1);
      break;
    case SbPageUp:
      SetLeftColumn(leftColumn_ - columnSpan_);
      break;
    case SbPageDown:
      SetLeftColumn(leftColumn_ + columnSpan_);
      break;
    case SbThumbPosition:
      SetLeftColumn(thumbPosition);
      break;
    case SbTop:
      SetLeftColumn(0);
      break;
    case SbBottom:
      SetLeftColumn(lineExtent_ - columnSpan_);
      break;
    default:
      break;
  }
}

void ScrollListWindow::OnLButtonDown(int y, bool ctrl, bool shift) {
  int row = 0;
  // Tested before the capture, so a click in an empty list does not capture the mouse.
  if (!RowFromPoint(y, row)) return;
  if (!mouseCaptured_) {
    if (WindowElement* element = Element()) element->SetCapture();
    mouseCaptured_ = true;
  }
  // Kept for OnMouseMove, so the whole drag follows the keys held at the click. Shift wins over
  // Ctrl.
  dragSelecting_ = shift ? RowSelecting::Extend : ctrl ? RowSelecting::Toggle : RowSelecting::Only;
  if (dragSelecting_ == RowSelecting::Only)
    SetCurrentRow(row);
  else
    SelectRow(row, dragSelecting_);
}

void ScrollListWindow::OnMouseMove(int y) {
  if (!mouseCaptured_) return;
  int row = 0;
  if (!RowFromPoint(y, row)) return;
  // A drag after Ctrl+click leaves the rows as the click made them.
  if (dragSelecting_ == RowSelecting::Only)
    SetCurrentRow(row);
  else if (dragSelecting_ == RowSelecting::Extend && row != currentRow_)
    SelectRow(row, RowSelecting::Extend);
}

void ScrollListWindow::OnLButtonUp() { ReleaseMouseCapture(); }

void ScrollListWindow::OnLButtonDblClk(int y) {
  int row = 0;
  if (!RowFromPoint(y, row)) return;
  // Made current first, so DefaultAction finds currentRow_ equal to the row it is given.
  SetCurrentRow(row);
  DefaultAction(row);
}

bool ScrollListWindow::OnCharacters(std::string_view /*typed*/) { return false; }

// Can be called repeatedly: button up and the destructor both come here. The flag is cleared even
// when the screen window is already gone.
void ScrollListWindow::ReleaseMouseCapture() {
  if (!mouseCaptured_) return;
  if (WindowElement* element = Element()) element->ReleaseCapture();
  mouseCaptured_ = false;
}

// Leaves lastRow_ as it is and asks for no redraw; both are up to the caller. The spans stay 0
// until the next paint, so page moves have no effect before it.
void ScrollListWindow::ResetView() {
  topRow_ = 0;
  currentRow_ = 0;
  leftColumn_ = 0;
  lineExtent_ = -1;
  rowSpan_ = 0;
  columnSpan_ = 0;
  shownTop_ = -1;
}

}  // namespace mirexa
