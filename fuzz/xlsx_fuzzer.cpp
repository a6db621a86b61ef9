// Fuzzes the import of spreadsheet files (.xlsx) and the export that it
// must give back.
//
// An input that begins as a ZIP package does is read as it is. Any other
// input is the text of a workbook's parts, separated by NUL bytes (the
// sheet, the shared strings, the styles, the workbook, its relationships),
// packed into a package first, so that the fuzzer reaches the XML readers
// past the package's checksums. Reading never fails but with a status;
// when it reads, the preview's groups add up, every value cell is refused
// for being one, every accepted row makes a line a glossary file holds,
// and applying it adds what the preview said.
//
// Every input is also read as a glossary file is (lines end at CR or LF,
// the data at Ctrl-Z): exporting that glossary as a spreadsheet file and
// importing it into an empty glossary gives the same bytes, every cell of
// it text.
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "exchange/glossary_import.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "support/fuzz_support.h"

namespace {

using mirexa::fuzz::Fail;
using namespace mirexa;

const char* const PartNames[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                 "xl/styles.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"};
const char* const DefaultParts[] = {
    "<worksheet><sheetData/></worksheet>", "<sst/>", "<styleSheet/>",
    "<workbook><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"x/styles\" "
    "Target=\"styles.xml\"/></Relationships>"};

// The parts packed, stored without compression, in a package in memory.
std::string Packed(std::string_view bytes) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t end = bytes.find('\0');
    if (bytes.empty() && end == std::string_view::npos) {
      parts.emplace_back(DefaultParts[i]);
    } else {
      parts.emplace_back(bytes.substr(0, end));
      bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (buffer == nullptr) return {};
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) {
    zip_source_free(buffer);
    return {};
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    zip_source_t* part = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
    const zip_int64_t index = zip_file_add(archive, PartNames[i], part, 0);
    if (index >= 0)
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string out;
  if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
    char chunk[65536];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
      out.append(chunk, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  } else {
    zip_discard(archive);
  }
  zip_source_free(buffer);
  return out;
}

std::string Line(const char* key, const char* description) {
  EntryFields fields{};
  std::snprintf(fields.key, sizeof fields.key, "%s", key);
  std::snprintf(fields.description, sizeof fields.description, "%s", description);
  return std::string(FieldsToLine(fields).View());
}

ImportPreview PreviewOf(const Sheet& sheet, const EntryList& glossary) {
  return PreviewImportRows(SheetRows(sheet), TableFormat::Xlsx, glossary);
}

void CheckRead(std::string_view bytes, const std::uint8_t* data, std::size_t size) {
  Sheet sheet;
  const SheetStatus status = ReadFirstSheet(bytes, sheet);
  if (status != SheetStatus::Read) {
    if (!sheet.rows.empty() || !sheet.texts.empty()) Fail("a failed read keeps cells", data, size);
    if (SheetStatusText(status).empty()) Fail("a failure without a message", data, size);
    return;
  }
  if (sheet.rows.size() > MaxXlsxRows) Fail("more rows than the bound", data, size);
  const auto fill = [](EntryList& list) {
    for (const std::string& line : {Line("ABC", "ONE"), Line("K", "V"), std::string("Xoutside")})
      list.InsertUnique(line);
  };
  EntryList glossary;
  fill(glossary);
  const ImportPreview preview = PreviewOf(sheet, glossary);
  int total = 0;
  for (int count : preview.counts) total += count;
  if (total != static_cast<int>(preview.rows.size())) Fail("the groups do not add up", data, size);
  std::size_t r = preview.header ? 1 : 0;
  for (const ImportRow& row : preview.rows) {
    // The sheet row behind the preview row, past the blank ones.
    while (r < sheet.rows.size()) {
      const SheetRow& cells = sheet.rows[r];
      if (!sheet.Text(cells.cells[0]).empty() || !sheet.Text(cells.cells[1]).empty() ||
          !sheet.Text(cells.cells[2]).empty())
        break;
      ++r;
    }
    if (r >= sheet.rows.size()) Fail("a preview row without a sheet row", data, size);
    const SheetRow& cells = sheet.rows[r++];
    const bool value =
        row.whole ? cells.cells[2].value : cells.cells[0].value || cells.cells[1].value;
    if (value != (row.reason == RejectReason::ValueCell))
      Fail("a value cell is not refused for being one", data, size);
    if (row.group == ImportGroup::Rejected) continue;
    if (row.line.empty() || row.line.size() > static_cast<std::size_t>(MaxLineLength) ||
        row.line.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos)
      Fail("an accepted row makes a bad line", data, size);
  }
  EntryList list;
  fill(list);
  const int before = list.LineCount();
  const ImportChange change = ApplyImport(preview, RepeatedKeyChoice::AddBeside, list);
  if (change.added.Count() != preview.Outcome(RepeatedKeyChoice::AddBeside).added ||
      list.LineCount() != before + change.added.Count())
    Fail("the import did not do what the preview said", data, size);
}

// The input as a glossary, out as a spreadsheet file and back.
void CheckRoundTrip(std::string_view bytes, const std::uint8_t* data, std::size_t size) {
  EntryList glossary;
  bytes = bytes.substr(0, bytes.find('\x1A'));
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (!line.empty() && glossary.InsertUnique(line) == InsertResult::Full) break;
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  if (glossary.LineCount() == 0) return;
  std::string file;
  if (XlsxBytes(glossary, file) != XlsxWriteStatus::Written) Fail("export failed", data, size);
  Sheet sheet;
  if (ReadFirstSheet(file, sheet) != SheetStatus::Read)
    Fail("an export cannot be read", data, size);
  for (const SheetRow& row : sheet.rows)
    for (const SheetCell& cell : row.cells)
      if (cell.value) Fail("an exported cell is not text", data, size);
  EntryList back;
  const ImportPreview preview = PreviewOf(sheet, back);
  if (!preview.header || preview.Count(ImportGroup::New) != glossary.LineCount())
    Fail("an exported glossary does not come back as new rows", data, size);
  ApplyImport(preview, RepeatedKeyChoice::AddBeside, back);
  if (back.LineCount() != glossary.LineCount()) Fail("other lines came back", data, size);
  for (int i = 0; i < glossary.LineCount(); ++i)
    if (back.LineAt(i) != glossary.LineAt(i))
      Fail("an exported line comes back changed", data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRead(LooksLikeXlsx(bytes) ? std::string(bytes) : Packed(bytes), data, size);
  CheckRoundTrip(bytes, data, size);
  return 0;
}
