// The document's Import and Export commands: a glossary in and out of CSV
// and TSV tables and spreadsheet files (src/exchange), with the messages
// that tell the user what went wrong.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_line.h"
#include "exchange/glossary_export.h"
#include "exchange/glossary_import.h"
#include "exchange/table_file.h"
#include "exchange/text_encoding.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "system/file_patterns.h"
#include "system/program_names.h"
#include "system/safe_save.h"

namespace mirexa {

namespace {

// The kinds of file the two commands offer in the file dialog, the
// spreadsheet file first: it keeps every cell text.
constexpr std::string_view TablePatterns = "*.xlsx *.csv *.tsv";

constexpr std::string_view ReadErrorMessage = "Error reading file";
constexpr std::string_view TooLargeMessage = "File too large to import";
constexpr std::string_view MemoryMessage = "Not enough memory to read file";
constexpr std::string_view CreateErrorMessage = "Unable to create file";
constexpr std::string_view WriteErrorMessage = "Write error";
constexpr std::string_view SpreadsheetErrorMessage = "Unable to make the spreadsheet file";

// The export's first suggestion: the glossary's own name with ".xlsx" in
// place of its extension, beside it; nothing for an untitled glossary.
std::string ExportNameFor(const std::string& fileName) {
  if (fileName.empty()) return {};
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? fileName.substr(0, dot) : fileName) + ".xlsx";
}

}  // namespace

void DocumentWindow::ImportFile() {
  const EntryList* list = OwnedList();
  if (list == nullptr) return;
  std::string path = DialogStart("");
  if (!ChooseFile(FileDialogKind::Open, "Import", path, TablePatterns)) return;
  const auto fail = [this, &path](std::string_view message) {
    GetPlatform().AppMessageBox(Element(), std::string(message) + '\r' + path, Names().ExeName,
                                MbStop);
  };

  std::string bytes;
  switch (ReadTableFile(path, bytes, frame_.Files())) {
    case TableFileStatus::Read:
      break;
    case TableFileStatus::CannotOpen:
      fail(OpenErrorMessage);
      return;
    case TableFileStatus::TooLarge:
      fail(TooLargeMessage);
      return;
    case TableFileStatus::ReadFailed:
      fail(ReadErrorMessage);
      return;
  }
  // A spreadsheet file by its name or by its content: its first sheet.
  const std::optional<TableFormat> named = FormatOfName(path);
  const bool spreadsheet = named == TableFormat::Xlsx || LooksLikeXlsx(bytes);
  Sheet sheet;
  if (spreadsheet) {
    const SheetStatus status = ReadFirstSheet(bytes, sheet);
    if (status != SheetStatus::Read) {
      fail(SheetStatusText(status));
      return;
    }
    bytes.clear();
    bytes.shrink_to_fit();
  }
  TableImport import = spreadsheet ? TableImport(SheetRows(sheet), TableFormat::Xlsx, *list)
                                   : TableImport(bytes, named, *list);
  if (import.Preview().noConverter) {
    fail(NoConverterMessage);
    return;
  }
  if (import.Preview().outOfMemory) {
    fail(MemoryMessage);
    return;
  }

  RunImport(import, path, "Import", fail);
}

bool DocumentWindow::RunImport(TableImport& import, std::string_view source, const char* stepName,
                               const std::function<void(std::string_view)>& fail) {
  RepeatedKeyChoice choice = RepeatedKeyChoice::AddBeside;
  if (GetPlatform().ImportPreviewDialog(Element(), source, import, choice) != IdOk) return false;
  // The header box may have changed the preview: what OK applies is the
  // one shown last.
  const ImportPreview& preview = import.Preview();
  if (preview.outOfMemory) {
    fail(MemoryMessage);
    return false;
  }

  // As after a merge: the entry that was current stays current.
  const EntryLine current = GetLine(CurrentRow());
  const int indexBefore = MapToSource(CurrentRow());
  ImportChange change;
  const bool imported = document_.Change([&](EntryList& glossary) {
    change = ApplyImport(preview, choice, glossary);
    return !change.Empty();
  });
  if (!imported) return false;
  KeepEntryCurrent(current.View());
  const bool added = !change.added.Empty();
  // Undone, the import takes out what it put in and puts back what it
  // replaced: one step however many rows it brought.
  RecordStep(EntryEdit(stepName, std::move(change.added), std::move(change.removed)), indexBefore);
  if (WindowElement* element = Element()) element->Invalidate(true);
  return added;
}

void DocumentWindow::ExportFile() {
  const EntryList* list = OwnedList();
  if (list == nullptr || list->LineCount() == 0) return;
  // As Save As: the remembered folder with the suggested name; before any
  // file was chosen, beside the glossary's file.
  const std::string suggested = ExportNameFor(FileName());
  std::string path =
      frame_.DialogFolder().empty() ? suggested : DialogStart(FileNamePart(suggested));
  if (!ChooseFile(FileDialogKind::Save, "Export", path, TablePatterns)) return;
  // The message, a CR and the name; for a failed save a CR and the reason.
  const auto fail = [this, &path](std::string_view message, const std::string& reason = {}) {
    GetPlatform().AppMessageBox(
        Element(),
        std::string(message) + '\r' + path + (reason.empty() ? std::string() : '\r' + reason),
        Names().ExeName, MbStop);
  };

  std::string bytes;
  const TableFormat format = FormatOfName(path).value_or(TableFormat::Csv);
  if (format == TableFormat::Xlsx) {
    switch (XlsxBytes(*list, bytes)) {
      case XlsxWriteStatus::Written:
        break;
      case XlsxWriteStatus::NoConverter:
        fail(NoConverterMessage);
        return;
      case XlsxWriteStatus::Failed:
        fail(SpreadsheetErrorMessage);
        return;
    }
  } else if (!ExportBytes(*list, format, bytes)) {
    fail(NoConverterMessage);
    return;
  }
  const SaveResult saved = SaveFileAtomically(path, bytes, frame_.Files());
  switch (saved.status) {
    case SaveStatus::Saved:
      return;
    case SaveStatus::CannotCreate:
      fail(CreateErrorMessage, saved.Reason());
      return;
    case SaveStatus::WriteFailed:
      fail(WriteErrorMessage, saved.Reason());
      return;
  }
}

}  // namespace mirexa
