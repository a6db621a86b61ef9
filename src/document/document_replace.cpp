// The document's Replace command and the entry that a search in all
// windows shows.
#include <algorithm>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "document/entry_replace.h"
#include "entry/entry_line.h"
#include "system/program_names.h"

namespace mirexa {

std::vector<int> DocumentWindow::SelectedEntries() const {
  std::vector<int> indices;
  if (OwnedList() == nullptr || view_.RowCount() == 0) return indices;
  if (view_.SelectionIsCurrentRow()) return {view_.CurrentEntry()};
  // Row by row, without looking the lines up again; the view's order may
  // be another than the list's.
  indices.reserve(static_cast<std::size_t>(view_.SelectedCount()));
  for (int row = 0; row < view_.RowCount(); ++row)
    if (view_.IsRowSelected(row)) indices.push_back(view_.MapToSource(row));
  std::sort(indices.begin(), indices.end());
  return indices;
}

void DocumentWindow::ShowEntry(int index) {
  const EntryList* list = OwnedList();
  if (list == nullptr || index < 0 || index >= list->LineCount()) return;
  ShowEditedEntry(index);
  RedrawList();
}

void DocumentWindow::ReplaceText() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  EntryReplace replace(*list, SelectedEntries());
  // Entries selected on purpose (more than the current one) are what the
  // replace is offered for first.
  replace.SetScopeOnly(replace.ScopeSize() > 1);
  replace.SetQuery(replaceQuery_);
  const DialogResult result = GetPlatform().ReplaceDialog(Element(), replace);
  // The texts are offered again next time, also after a cancel.
  replaceQuery_ = replace.Query();
  if (result != IdOk || replace.ReplacedCount() == 0) return;

  // The current entry stays current, under its new line when it changed.
  const std::string current = replace.LineAfter(GetLine(CurrentRow()).View());
  const LineBatch selected = replace.ScopeOnly() ? replace.ScopeAfter() : LineBatch();
  const int indexBefore = MapToSource(CurrentRow());
  EntryEdit step = replace.Edit();
  switch (document_.Apply(step)) {
    case EditResult::Applied:
      break;
    case EditResult::Unchanged:
      return;
    case EditResult::Full:
      // Only when memory ran out (a replace never adds entries): the
      // glossary is as it was.
      GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
      return;
  }
  KeepEntryCurrent(current);
  // A replace in the selected entries leaves them selected under their
  // new lines.
  if (replace.ScopeOnly() && selected.Count() > 1) view_.SelectLines(selected);
  RecordStep(std::move(step), indexBefore);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

}  // namespace mirexa
