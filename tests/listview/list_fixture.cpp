/*
 * Gives the list tests a window over a plain vector, a scroll-bar log and builders for their data.
 * SetLines keeps the vector and the window's last row in step, and GetLine reads that vector while
 * noting which rows a paint asks for. LoggingElement passes each call to the fake before it
 * appends the text.
 */
#include "list_fixture.h"

#include <utility>

namespace mirexa::test {

VectorList::VectorList(std::vector<std::string> initial) : ScrollListWindow(nullptr, "List") {
  SetLines(std::move(initial));
}

EntryLine VectorList::GetLine(int row) {
  // Recorded before the range check, so a request outside the vector is noted too.
  fetched.push_back(row);
  if (row < 0 || row >= static_cast<int>(lines.size())) return EntryLine();
  return EntryLine(lines[static_cast<size_t>(row)]);
}

void VectorList::SetLines(std::vector<std::string> newLines) {
  lines = std::move(newLines);
  // An empty vector gives -1, the last row of a list without rows.
  SetLastRow(static_cast<int>(lines.size()) - 1);
}

std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("row " + std::to_string(i));
  return out;
}

std::unique_ptr<EntryList> MakeEntryList(const std::vector<std::string>& lines) {
  auto list = std::make_unique<EntryList>();
  for (const std::string& line : lines) list->InsertUnique(line);
  return list;
}

static const char* BarName(ScrollBar bar) { return bar == ScrollBar::Horizontal ? "H" : "V"; }

void LoggingElement::SetScrollPos(ScrollBar bar, int pos) {
  FakeWindowElement::SetScrollPos(bar, pos);
  log.push_back(std::string("pos ") + BarName(bar) + " " + std::to_string(pos));
}

void LoggingElement::SetScrollRange(ScrollBar bar, int min, int max) {
  FakeWindowElement::SetScrollRange(bar, min, max);
  log.push_back(std::string("range ") + BarName(bar) + " " + std::to_string(min) + " " +
                std::to_string(max));
}

std::string ListFontRecord(int height, int cellWidth, int cellHeight, int selected) {
  Bytes b;
  b.I16(height).I16(0).I16(0).I16(0).I16(0);    // height, width, escapement, orientation, weight
  b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);  // italic ... quality
  b.U8(1);                                      // fixed pitch
  // Seven letters and 25 zeros fill 32 bytes: 18 before them and 5 after make 55.
  b.Raw("Courier").Raw(std::string(25, '\0'));
  b.I16(cellWidth).I16(cellHeight).U8(static_cast<unsigned>(selected));
  return b.s;
}

ClientRect ClientFor(int rowSpan, int columnSpan) {
  // A span is one less than the whole cells: rowSpan 9 gives height 150, ten cells.
  return {(columnSpan + 1) * 8, (rowSpan + 1) * 15};
}

}  // namespace mirexa::test
