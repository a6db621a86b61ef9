// The document's Replace command and the entry that a search in all
// windows shows.
#include "document/document_frame.h"
#include "document/document_window.h"
#include "document/entry_replace.h"
#include "entry/entry_line.h"
#include "system/program_names.h"

namespace mirexa {

std::vector<int> DocumentWindow::SelectedEntries() const {
  std::vector<int> indices;
  const EntryList* list = OwnedList();
  if (list == nullptr) return indices;
  // The selection's lines come in list order, so the indices ascend.
  const LineBatch lines = EntriesToCopy();
  indices.reserve(static_cast<std::size_t>(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) {
    const LocateResult at = list->LocateLine(lines.At(i));
    if (at.found) indices.push_back(at.index);
  }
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
  LineBatch selected;
  if (replace.ScopeOnly())
    for (int index : SelectedEntries()) selected.Add(replace.LineAfter(list->LineAt(index)));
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
