// A list window over a vector of lines that records what the window asks
// of it, and a screen window that logs its scroll-bar calls in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/entry_list.h"
#include "listview/scroll_list_window.h"
#include "support/fake_platform.h"
#include "support/stream_bytes.h"

namespace mirexa::test {

class VectorList : public ScrollListWindow {
 public:
  explicit VectorList(std::vector<std::string> lines = {});

  EntryLine GetLine(int row) override;
  void DefaultAction(int row) override { actions.push_back(row); }
  // Records the call; the base makes the row current.
  void SelectRow(int row, RowSelecting how) override {
    selections.emplace_back(row, how);
    ScrollListWindow::SelectRow(row, how);
  }

  // Replaces the lines and tells the window the new last row.
  void SetLines(std::vector<std::string> lines);

  std::vector<std::string> lines;
  std::vector<int> fetched;                              // every row GetLine was asked for
  std::vector<int> actions;                              // every row DefaultAction got
  std::vector<std::pair<int, RowSelecting>> selections;  // every SelectRow call
};

// n lines "row 0", "row 1", ...
std::vector<std::string> NumberedLines(int n);

// A list of the given lines, in sorted order.
std::unique_ptr<EntryList> MakeEntryList(const std::vector<std::string>& lines);

// Logs "pos H 5", "range V 0 9" and so on, in call order.
class LoggingElement : public FakeWindowElement {
 public:
  void SetScrollPos(ScrollBar bar, int pos) override;
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  std::vector<std::string> log;
};

// The 55-byte ListFont record: the LOGFONT with the given height, pitch and
// family 1 and face "Courier", then the cell and the selected flag.
std::string ListFontRecord(int height, int cellWidth = 1, int cellHeight = 1, int selected = 0);

// The client rectangle that gives these spans with a cell of 8 x 15.
ClientRect ClientFor(int rowSpan, int columnSpan);

}  // namespace mirexa::test
