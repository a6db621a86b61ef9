// The spreadsheet export through libxlsxwriter. The library writes to a
// file name; the workbook is made in an anonymous memory file and its bytes
// then go through the program's atomic save like every other export.
#include "exchange/xlsx_writer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>

#include "exchange/glossary_export.h"

namespace mirexa {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool BeginsEscape(std::string_view text, std::size_t i) {
  if (i + 6 >= text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
    return false;
  for (std::size_t k = 2; k < 6; ++k)
    if (!IsHex(text[i + k])) return false;
  return true;
}

// An anonymous memory file, closed when it goes.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("mirexa-export", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool Ready() const { return fd_ >= 0; }
  // The name under which the library opens it again.
  std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

  bool ReadAll(std::string& out) const {
    out.clear();
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd_, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

}  // namespace

std::string EscapedXlsxText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (BeginsEscape(text, i)) out += "_x005F";
    out += text[i];
  }
  return out;
}

XlsxWriteStatus XlsxBytes(const EntryList& list, std::string& out) {
  out.clear();
  MemoryFile file;
  if (!file.Ready()) return XlsxWriteStatus::Failed;
  // Rows go out as they are written, their strings inline: no table of
  // shared strings to build and look up.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const std::string name = file.Name();
  lxw_workbook* workbook = workbook_new_opt(name.c_str(), &options);
  if (workbook == nullptr) return XlsxWriteStatus::Failed;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  if (sheet == nullptr || bold == nullptr) {
    workbook_close(workbook);
    return XlsxWriteStatus::Failed;
  }
  format_set_bold(bold);

  bool written = true;
  lxw_row_t row = 0;
  std::string escaped;
  const bool converted = ForEachExportRow(list, [&](const ExportRow& fields) {
    if (row == 0) {
      worksheet_set_column(sheet, 0, 0, XlsxKeyWidth, nullptr);
      worksheet_set_column(sheet, 1, 1, XlsxDescriptionWidth, nullptr);
      if (fields.count == 3) worksheet_set_column(sheet, 2, 2, XlsxLineWidth, nullptr);
    }
    for (int n = 0; n < fields.count; ++n) {
      const std::string_view text = fields.fields[n];
      if (text.empty()) continue;  // an empty field is no cell
      if (text.find("_x") == std::string_view::npos)
        escaped.assign(text);
      else
        escaped = EscapedXlsxText(text);
      if (worksheet_write_string(sheet, row, static_cast<lxw_col_t>(n), escaped.c_str(),
                                 row == 0 ? bold : nullptr) != LXW_NO_ERROR)
        written = false;
    }
    ++row;
  });
  worksheet_freeze_panes(sheet, 1, 0);
  if (workbook_close(workbook) != LXW_NO_ERROR) written = false;
  if (!converted) return XlsxWriteStatus::NoConverter;
  if (!written || !file.ReadAll(out)) {
    out.clear();
    return XlsxWriteStatus::Failed;
  }
  return XlsxWriteStatus::Written;
}

}  // namespace mirexa
