// The document's Replace command and the entry that a search in all
// windows shows.
#include "document/document_frame.h"
#include "document/document_window.h"
#include "document/entry_replace.h"
#include "entry/entry_line.h"
#include "system/program_names.h"

namespace mirexa {

std::vector<int> DocumentWindow::SelectedEntries() const {
  const int index = view_.CurrentEntry();
  if (index < 0) return {};
  return {index};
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
  replace.SetQuery(replaceQuery_);
  const DialogResult result = GetPlatform().ReplaceDialog(Element(), replace);
  // The texts are offered again next time, also after a cancel.
  replaceQuery_ = replace.Query();
  if (result != IdOk || replace.ReplacedCount() == 0) return;

  // The current entry stays current, under its new line when it changed.
  const std::string current = replace.LineAfter(GetLine(CurrentRow()).View());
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
  RecordStep(std::move(step), indexBefore);
  if (WindowElement* element = Element()) element->Invalidate(true);
}

}  // namespace mirexa
