// The document's Cut, Copy and Paste: the selected entries out to the
// clipboard as entry lines and as a table for other programs, and back in
// through the import preview.
#include <algorithm>
#include <string>

#include "document/document_window.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
#include "exchange/table_text.h"
#include "exchange/text_encoding.h"
#include "system/program_names.h"

namespace mirexa {

namespace {

constexpr std::string_view ClipboardName = "Clipboard";
constexpr std::string_view ClipboardFailedMessage = "Unable to put the entries on the clipboard";
constexpr std::string_view NothingToPasteMessage = "The clipboard holds nothing to paste";
constexpr std::string_view NoTableMessage =
    "The clipboard's text holds no entries: it is not a table of keys and descriptions.";

// The bytes of entry lines as a glossary file holds them: each line and CR LF.
std::string LineBytes(const LineBatch& lines) {
  std::string bytes;
  lines.AppendLines(bytes, "\r\n");
  return bytes;
}

// Whether some row of the table had a key and a description column: a
// text that has none is no table at all.
bool LooksLikeTable(const ImportPreview& preview) {
  return std::any_of(preview.rows.begin(), preview.rows.end(), [](const ImportRow& row) {
    return row.reason != RejectReason::TooFewColumns;
  });
}

}  // namespace

LineBatch DocumentWindow::EntriesToCopy() const {
  LineBatch lines = view_.SelectedEntries();
  if (lines.Empty() && view_.RowCount() > 0) lines.Add(view_.LineAt(view_.CurrentRow()));
  return lines;
}

bool DocumentWindow::PutOnClipboard(const LineBatch& lines) {
  if (!CanWriteClipboardText(lines)) {
    GetPlatform().AppMessageBox(Element(), NoConverterMessage, Names().ExeName, MbStop);
    return false;
  }
  // The text for other programs is made when one asks for it.
  auto text = [copied = lines] {
    std::string table;
    ClipboardTableBytes(copied, table);
    return table;
  };
  if (!GetPlatform().SetClipboard(LineBytes(lines), std::move(text))) {
    GetPlatform().AppMessageBox(Element(), ClipboardFailedMessage, Names().ExeName, MbStop);
    return false;
  }
  return true;
}

void DocumentWindow::CopyEntries() {
  if (OwnedList() == nullptr || RowCount() == 0) return;
  PutOnClipboard(EntriesToCopy());
}

void DocumentWindow::CutEntries() {
  if (OwnedList() == nullptr || RowCount() == 0) return;
  LineBatch lines = EntriesToCopy();
  // Nothing goes that did not reach the clipboard.
  if (!PutOnClipboard(lines)) return;
  RemoveLines(std::move(lines), "Cut");
}

void DocumentWindow::PasteEntries() {
  const EntryList* list = OwnedList();
  if (list == nullptr) return;
  const auto tell = [this](std::string_view message, BoxStyle style) {
    GetPlatform().AppMessageBox(Element(), message, Names().ExeName, style);
  };
  const ClipboardContent content = GetPlatform().ReadClipboard();
  // The program's own lines are taken as they are; any other text is read
  // as a table, as Import reads a file.
  const bool own = content.hasLines && !content.lines.empty();
  if (!own && (!content.hasText || content.text.empty())) {
    tell(NothingToPasteMessage, MbInformation);
    return;
  }
  TableImport import = own ? TableImport::OfLines(content.lines, *list)
                           : TableImport(content.text, PastedTextFormat(content.text), *list);
  const ImportPreview& preview = import.Preview();
  if (preview.noConverter) {
    tell(NoConverterMessage, MbStop);
    return;
  }
  if (!own && !preview.outOfMemory && !LooksLikeTable(preview)) {
    tell(NoTableMessage, MbInformation);
    return;
  }
  const auto fail = [&tell](std::string_view message) { tell(message, MbStop); };
  if (preview.outOfMemory) {
    fail("Not enough memory to read the clipboard");
    return;
  }
  if (!RunImport(import, ClipboardName, "Paste", fail)) return;
  // What came in is selected: its inverse takes it out again.
  if (const EntryEdit* step = History().NextUndo()) {
    view_.SelectLines(step->Removed());
    ShowSelection();
  }
}

}  // namespace mirexa
