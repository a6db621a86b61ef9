// The first sheet of a workbook: the package through libzip, its parts
// through expat, every size bounded.
#include "exchange/xlsx_reader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace mirexa {

namespace {

// Turns the bytes of a workbook into a Sheet of rows, then hands those rows on as TableRow values.
// ReadFirstSheet runs ReadSheet, which opens a Package and lets it push one part after another
// through expat into a PartReader: relationships, workbook, shared strings, styles and last the
// sheet itself. That order matters, because the sheet's cells refer to shared strings and styles
// by index. A handler that has to give up records a Stop reason, which Package::Read turns into a
// SheetStatus; a failure leaves the caller's Sheet empty. The texts live in one list in the Sheet,
// and cells hold indexes into it.
constexpr std::string_view ZipMagic = "PK\x03\x04";
constexpr std::string_view OfficeDocumentType = "/officeDocument";
constexpr std::string_view SharedStringsType = "/sharedStrings";
constexpr std::string_view StylesType = "/styles";

// An element's or attribute's name without its namespace prefix.
std::string_view Local(const XML_Char* name) {
  // The parser is created without namespace handling, so names arrive with their prefix: "x:row"
  // gives "row", and "row" stays as it is.
  std::string_view n(name);
  const std::size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Expat passes names and values in turn, ended by a null pointer, hence the step of two. Names are
// compared without their prefix, so "id" finds "r:id"; the first match wins. The value belongs to
// expat and must be copied if it is needed after the handler returns.
const XML_Char* Attribute(const XML_Char** attributes, std::string_view name) {
  for (int i = 0; attributes[i] != nullptr; i += 2)
    if (Local(attributes[i]) == name) return attributes[i + 1];
  return nullptr;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes one to three bytes, which is enough for codes up to 0xFFFF: four hex digits cannot give
// more. DecodedText keeps surrogates away, since they would make malformed UTF-8 here.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A string of the workbook as it means it: "_xHHHH_" stands for the
// character HHHH (how a spreadsheet writes the characters that XML cannot
// hold, and "_x005F_" a "_" that would otherwise begin one). A surrogate
// stays as it is written.
std::string DecodedText(std::string text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // An escape is seven characters long, so i + 6 must still be inside the text. "_x005F_x0041_"
    // becomes "_x0041_": the first seven characters give "_", and reading goes on at "x0041_",
    // which no longer begins with "_", so the result is not decoded a second time.
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      unsigned code = 0;
      bool hex = true;
      for (std::size_t k = 2; k < 6 && hex; ++k) {
        const int d = HexDigit(text[i + k]);
        hex = d >= 0;
        // A bad digit ends the loop through `hex`, and `code` is then not used.
        code = code * 16 + static_cast<unsigned>(d);
      }
      if (hex && (code < 0xD800 || code > 0xDFFF)) {
        AppendUtf8(out, code);
        i += 7;
        continue;
      }
    }
    // When no escape matches, just one character is copied, so a later "_" can still begin an
    // escape.
    out += text[i++];
  }
  return out;
}

// Why reading stopped, beyond expat's own errors.
enum class Stop : std::uint8_t { None, DocumentType, TooLarge, Damaged, OutOfMemory };

// A number of an attribute, as int; 0 for none, the nearest int beyond.
int NumberOf(const XML_Char* text) {
  // strtoll stops at the first character that is not a digit and gives 0 for text without a
  // number. It limits values beyond long long itself, and the clamp then brings the result into
  // int.
  if (text == nullptr) return 0;
  const long long n = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// The handlers of one part. Each part's reader derives from it.
class PartReader {
 public:
  virtual ~PartReader() = default;
  virtual void Start(std::string_view name, const XML_Char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}

  // Ends the parse for good: XML_FALSE means it cannot be resumed, and XML_Parse then reports an
  // error to Package::Read. Expat may still make a few calls after this, so the first reason is
  // kept and a later Halt cannot replace it.
  void Halt(Stop why) {
    if (stop == Stop::None) stop = why;
    XML_StopParser(parser, XML_FALSE);
  }

  // Set by Package::Read and valid during that call alone, as the parser is freed when it returns.
  XML_Parser parser = nullptr;
  Stop stop = Stop::None;
};

// The handlers keep every exception inside: none may cross expat's C code.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* reader = static_cast<PartReader*>(data);
  try {
    reader->Start(Local(name), attributes);
  } catch (const std::bad_alloc&) {
    reader->Halt(Stop::OutOfMemory);
  }
}
void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* reader = static_cast<PartReader*>(data);
  try {
    reader->End(Local(name));
  } catch (const std::bad_alloc&) {
    reader->Halt(Stop::OutOfMemory);
  }
}
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto* reader = static_cast<PartReader*>(data);
  try {
    reader->Text(std::string_view(text, static_cast<std::size_t>(length)));
  } catch (const std::bad_alloc&) {
    reader->Halt(Stop::OutOfMemory);
  }
}
// A document type declaration is where entities are declared, so stopping here means that no
// entity of the part's own can be expanded into a huge text. Package::Read reports it as Damaged.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<PartReader*>(data)->Halt(Stop::DocumentType);
}
void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                      const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<PartReader*>(data)->Halt(Stop::DocumentType);
}

struct ZipCloser {
  // The archive is opened for reading alone, so it is discarded without an attempt to write
  // anything back.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

class Package {
 public:
  SheetStatus Open(std::string_view bytes) {
    if (!LooksLikeXlsx(bytes)) return SheetStatus::NotAWorkbook;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from `bytes`, which must
    // therefore outlive the Package.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
      zip_error_fini(&error);
      return SheetStatus::OutOfMemory;
    }
    // On success the archive takes over the source and frees it with itself. On failure the source
    // still belongs to this function, hence the zip_source_free below. The error code is taken out
    // before zip_error_fini clears it.
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive_) {
      zip_source_free(source);
      return code == ZIP_ER_MEMORY ? SheetStatus::OutOfMemory : SheetStatus::NotAWorkbook;
    }
    const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
    if (entries < 0 || static_cast<std::uint64_t>(entries) > MaxXlsxEntries)
      return SheetStatus::TooLarge;
    return SheetStatus::Read;
  }

  bool Has(const std::string& name) const {
    // Letter case is ignored here and in Read, so a part is found even where a relationship writes
    // its name in another case. Open must have succeeded first.
    return zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_NOCASE) >= 0;
  }

  // Reads the part `name` through `reader`, its bytes inflated a piece at
  // a time and counted against the bound.
  SheetStatus Read(const std::string& name, PartReader& reader) {
    const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_NOCASE);
    // A part that is missing means the package is not a workbook, while a part that is there but
    // cannot be read or parsed means it is damaged. Callers that can do without a part ask first,
    // through Has or through the relationships.
    if (index < 0) return SheetStatus::NotAWorkbook;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file) return SheetStatus::Damaged;
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (!parser) return SheetStatus::OutOfMemory;
    reader.parser = parser.get();
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
    XML_SetEntityDeclHandler(parser.get(), OnEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    std::uint64_t total = 0;
    char buffer[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
      if (n < 0) return SheetStatus::Damaged;  // a broken stream or a wrong checksum
      // Counts the bytes that really come out of the inflation, not a size that the archive
      // states, so a small file that inflates without end stops at the bound. The check comes
      // before the piece is parsed.
      total += static_cast<std::uint64_t>(n);
      if (total > MaxXlsxPartBytes) return SheetStatus::TooLarge;
      // The empty read at the end is passed on as the final piece. Without it expat would not
      // notice a document that breaks off with elements still open.
      const bool last = n == 0;
      if (XML_Parse(parser.get(), buffer, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
          XML_STATUS_OK) {
        // The handler's own reason comes first. With Stop::None the error is expat's: lack of
        // memory is told apart, and the rest is malformed XML.
        switch (reader.stop) {
          case Stop::TooLarge:
            return SheetStatus::TooLarge;
          case Stop::OutOfMemory:
            return SheetStatus::OutOfMemory;
          case Stop::None:
            if (XML_GetErrorCode(parser.get()) == XML_ERROR_NO_MEMORY)
              return SheetStatus::OutOfMemory;
            return SheetStatus::Damaged;
          case Stop::DocumentType:
          case Stop::Damaged:
            return SheetStatus::Damaged;
        }
      }
      if (last) break;
    }
    return SheetStatus::Read;
  }

 private:
  std::unique_ptr<zip_t, ZipCloser> archive_;
};

// The folder of a part's name, with its slash: "xl/workbook.xml" gives "xl/".
std::string FolderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as a part name: from the package's root when it
// begins with "/", else from the folder of the part it belongs to, with
// "." and ".." taken out.
std::string ResolvedTarget(std::string_view folder, std::string_view target) {
  // With the folder "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../a.xml"
  // gives "a.xml", while "/xl/styles.xml" leaves the folder out and gives "xl/styles.xml".
  std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                             : std::string(folder) + std::string(target);
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The last piece has its end at path.size(), which moves `start` one beyond it and ends the
  // loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      // A ".." at the package's root has nothing to take away and is ignored.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The relationships of a part: id to type and target.
class RelationshipsReader : public PartReader {
 public:
  struct Relationship {
    std::string type;
    std::string target;
  };
  std::map<std::string, Relationship> byId;
  // The map sorts by id, so this list is what lets OfType return the first match as the file has
  // it.
  std::vector<std::string> ids;  // in the order written

  void Start(std::string_view name, const XML_Char** attributes) override {
    if (name != "Relationship") return;
    const XML_Char* id = Attribute(attributes, "Id");
    const XML_Char* type = Attribute(attributes, "Type");
    const XML_Char* target = Attribute(attributes, "Target");
    const XML_Char* mode = Attribute(attributes, "TargetMode");
    if (id == nullptr || type == nullptr || target == nullptr) return;
    // An external target lies outside the package, so there is no part to read for it.
    if (mode != nullptr && std::string_view(mode) == "External") return;
    if (byId.size() >= MaxXlsxEntries) return Halt(Stop::TooLarge);
    // When an id occurs twice, the first one stays and `ids` gets no second entry, which keeps the
    // two containers in step.
    if (byId.emplace(id, Relationship{type, target}).second) ids.emplace_back(id);
  }
  void End(std::string_view) override {}

  const Relationship* OfType(std::string_view type) const {
    for (const std::string& id : ids) {
      const Relationship& r = byId.at(id);
      // Only the end of the type is compared, because the URI before it differs between the
      // variants of the format.
      if (EndsWith(r.type, type)) return &r;
    }
    return nullptr;
  }
};

// The workbook part: its first sheet and its date system.
class WorkbookReader : public PartReader {
 public:
  std::string firstSheet;  // relationship id
  bool date1904 = false;

  void Start(std::string_view name, const XML_Char** attributes) override {
    if (name == "workbookPr") {
      const XML_Char* value = Attribute(attributes, "date1904");
      date1904 =
          value != nullptr && (std::string_view(value) == "1" || std::string_view(value) == "true");
    } else if (name == "sheet" && firstSheet.empty()) {
      // The first sheet element with a relationship id is taken, in the workbook's order. The id
      // leads to the part's name through the workbook's relationships; "sheetId" is another
      // attribute and does not match.
      if (const XML_Char* id = Attribute(attributes, "id")) firstSheet = id;
    }
  }
  void End(std::string_view) override {}
};

// The styles part, as far as the cells' number formats go: which cell
// formats show a number as a date or a time.
class StylesReader : public PartReader {
 public:
  // The position is what counts: entry 3 belongs to cells with s="3". An xf without a numFmtId
  // therefore adds `false` rather than nothing, or the formats after it would shift.
  std::vector<bool> dateStyle;  // by the cells' s attribute

  void Start(std::string_view name, const XML_Char** attributes) override {
    if (name == "numFmt") {
      const XML_Char* id = Attribute(attributes, "numFmtId");
      const XML_Char* code = Attribute(attributes, "formatCode");
      if (id != nullptr && code != nullptr && customDates_.size() < MaxXlsxEntries)
        customDates_[NumberOf(id)] = IsDateCode(code);
    } else if (name == "cellXfs") {
      inCellFormats_ = true;
    } else if (name == "xf" && inCellFormats_) {
      if (dateStyle.size() >= MaxXlsxStrings) return Halt(Stop::TooLarge);
      const XML_Char* id = Attribute(attributes, "numFmtId");
      dateStyle.push_back(id != nullptr && IsDateFormat(NumberOf(id)));
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") inCellFormats_ = false;
  }

 private:
  bool IsDateFormat(int id) const {
    const auto custom = customDates_.find(id);
    // A format defined in the file goes before the built-in ranges, even when it uses one of their
    // ids.
    if (custom != customDates_.end()) return custom->second;
    // The built-in formats of dates and times.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
  }
  // A format code shows a date or time when, outside quoted text, brackets
  // (colours, conditions) and escaped characters, it holds d, m, y, h or s.
  static bool IsDateCode(std::string_view code) {
    // `0.00" days"` and `[Red]0.00` are no dates, since their letters are in quotes or brackets;
    // `yyyy-mm` and `[h]:mm` are.
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
      const char c = code[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted) {
        continue;
      } else if (c == '\\' || c == '_' || c == '*') {
        // A backslash takes the next character literally, "_" leaves a space as wide as it and "*"
        // fills the cell with it, so that character is no date letter.
        ++i;
      } else if (c == '[') {
        const std::size_t close = code.find(']', i);
        const std::string_view inside =
            code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
        // Brackets around hours, minutes or seconds show elapsed time, unlike those that hold a
        // colour or a condition.
        if (inside == "h" || inside == "hh" || inside == "m" || inside == "mm" || inside == "s" ||
            inside == "ss")
          return true;
        if (close == std::string_view::npos) break;
        i = close;
      } else if (std::strchr("dDmMyYhHsS", c) != nullptr) {
        return true;
      }
    }
    return false;
  }

  std::map<int, bool> customDates_;
  bool inCellFormats_ = false;
};

// The text of the string items of a shared strings part or an inline
// string: the t elements, outside the phonetic runs.
class StringItem {
 public:
  void Start(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && phonetic_ == 0) inText_ = true;
  }
  void End(std::string_view name) {
    if (name == "rPh" && phonetic_ > 0) --phonetic_;
    if (name == "t") inText_ = false;
  }
  bool Collecting() const { return inText_; }
  void Clear() {
    phonetic_ = 0;
    inText_ = false;
  }

 private:
  // Counts open rPh elements. Their t elements give the reading of the text, not the text itself,
  // and would otherwise be appended to it.
  int phonetic_ = 0;
  bool inText_ = false;
};

class SharedStringsReader : public PartReader {
 public:
  explicit SharedStringsReader(std::vector<std::string>& strings) : strings_(strings) {}

  void Start(std::string_view name, const XML_Char**) override {
    if (name == "si") {
      if (strings_.size() >= MaxXlsxStrings) return Halt(Stop::TooLarge);
      inItem_ = true;
      text_.clear();
      item_.Clear();
    } else if (inItem_) {
      item_.Start(name);
    }
  }
  void End(std::string_view name) override {
    if (name == "si" && inItem_) {
      inItem_ = false;
      // An empty item is stored as well, because cells refer to strings by position. The clear
      // after the move is needed, as a moved-from string has no defined content.
      strings_.push_back(DecodedText(std::move(text_)));
      text_.clear();
    } else if (inItem_) {
      item_.End(name);
    }
  }
  void Text(std::string_view text) override {
    // Expat may deliver one text in several pieces, and rich text has several t elements in an
    // item, so pieces are appended.
    if (inItem_ && item_.Collecting()) text_ += text;
  }

 private:
  std::vector<std::string>& strings_;
  std::string text_;
  StringItem item_;
  bool inItem_ = false;
};

// "B12" gives 1: the column of a cell reference, from 0; -1 when it has none.
int ColumnOf(std::string_view reference) {
  int column = 0;
  std::size_t i = 0;
  // "AA1" gives 26: A is 1, then 1 * 26 + 1 is 27, less one. Stopping after four letters keeps the
  // number far from overflowing an int.
  for (; i < reference.size() && i < 4; ++i) {
    char c = reference[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
  }
  return i == 0 ? -1 : column - 1;
}

// A date's serial number as the spreadsheet shows it, in the form
// yyyy-mm-dd (with hh:mm:ss when it has a time of day); the number itself
// when it is outside the years 1-9999 or not a number.
std::string ShownDate(const std::string& value, bool date1904) {
  char* end = nullptr;
  double serial = std::strtod(value.c_str(), &end);
  // The whole value must be a number, so "12x" comes back unchanged. 2958465 is 9999-12-31.
  if (end == value.c_str() || *end != '\0' || !std::isfinite(serial) || serial < 0 ||
      serial > 2958465)
    return value;
  if (date1904) serial += 1462;
  long days = static_cast<long>(std::floor(serial));
  // The fraction is rounded to whole seconds. 45000.5 gives 43200 and shows as "2023-03-15
  // 12:00:00"; 0.999999 of a day rounds to 86400, which is carried into the next day below instead
  // of showing as 24:00:00.
  long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  // Day 0 is 1899-12-30 (which counts the year 1900 as a leap year, as the
  // first spreadsheets did), as civil days since 1970-01-01.
  long z = days - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  // The day within a cycle of 400 years (146097 days), then the year within that cycle. Serial
  // 25569 gives z = 719468, era 4, doe 135080, yoe 369 and so, for now, the year 1969.
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. For serial 25569 doy is 306, which gives mp 10, d 1 and m 1;
  // January and February belong to the next calendar year, so y becomes 1970.
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char text[128];
  if (seconds == 0)
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
  else
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, m, d, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  return text;
}

class SheetReader : public PartReader {
 public:
  // Create this after the shared strings are in sheet.texts: their number is taken here as the
  // limit for cell indexes, and the sheet's own texts are appended behind them. `sheet` and
  // `dateStyle` are held by reference and must outlive the reader.
  SheetReader(Sheet& sheet, const std::vector<bool>& dateStyle, bool date1904)
      : sheet_(sheet), dateStyle_(dateStyle), date1904_(date1904), shared_(sheet.texts.size()) {}

  void Start(std::string_view name, const XML_Char** attributes) override {
    if (name == "sheetData") {
      inData_ = true;
    } else if (!inData_) {
      return;
    } else if (name == "row") {
      row_ = SheetRow();
      nextColumn_ = 0;
    } else if (name == "c") {
      StartCell(attributes);
    } else if (!inCell_) {
      return;
    } else if (name == "f") {
      // inFormula_ ends with the f element, while formula_ stays set until the next cell begins,
      // so EndCell knows that the content was worked out.
      formula_ = inFormula_ = true;
    } else if (name == "v") {
      inValue_ = true;
    } else if (name == "is") {
      inInline_ = true;
      item_.Clear();
    } else if (inInline_) {
      item_.Start(name);
    }
  }

  void End(std::string_view name) override {
    if (name == "sheetData") {
      inData_ = false;
    } else if (!inData_) {
      return;
    } else if (name == "row") {
      // A row without a filled cell is dropped, so the stored rows can be fewer than those of the
      // sheet.
      if (row_.columns == 0) return;
      if (sheet_.rows.size() >= MaxXlsxRows) return Halt(Stop::TooLarge);
      sheet_.columns = std::max(sheet_.columns, row_.columns);
      sheet_.rows.push_back(row_);
    } else if (name == "c") {
      EndCell();
    } else if (name == "v") {
      inValue_ = false;
    } else if (name == "f") {
      inFormula_ = false;
    } else if (name == "is") {
      inInline_ = false;
    } else if (inInline_) {
      item_.End(name);
    }
  }

  void Text(std::string_view text) override {
    if (!inCell_) return;
    if (inValue_) value_ += text;
    if (inFormula_) formulaText_ += text;
    if (inInline_ && item_.Collecting()) inline_ += text;
  }

 private:
  void StartCell(const XML_Char** attributes) {
    inCell_ = true;
    formula_ = inFormula_ = inValue_ = inInline_ = false;
    value_.clear();
    formulaText_.clear();
    inline_.clear();
    const XML_Char* reference = Attribute(attributes, "r");
    // A cell without a usable reference goes right after the one before it.
    const int column = reference != nullptr ? ColumnOf(reference) : nextColumn_;
    column_ = column < 0 ? nextColumn_ : column;
    nextColumn_ = column_ + 1;
    const XML_Char* type = Attribute(attributes, "t");
    // A cell without a type holds a number.
    type_ = type != nullptr ? type : "n";
    const XML_Char* style = Attribute(attributes, "s");
    style_ = NumberOf(style);
  }

  void EndCell() {
    inCell_ = false;
    SheetCell cell;
    std::string text;
    if (type_ == "s" && !formula_) {
      if (value_.empty()) return;
      char* end = nullptr;
      const unsigned long index = std::strtoul(value_.c_str(), &end, 10);
      // The index must be a whole number below the count of shared strings; "-1" wraps to a huge
      // value and fails too. Cells right of the third column pass through this check as well, as
      // they are dropped only further down.
      if (*end != '\0' || index >= shared_) return Halt(Stop::Damaged);
      if (sheet_.texts[index].empty()) return;
      // The cell points at the shared text itself, so a string used by many cells is stored once.
      cell.text = static_cast<int>(index);
    } else if (type_ == "inlineStr" && !formula_) {
      text = DecodedText(std::move(inline_));
      if (text.empty()) return;
    } else {
      // A value: what the spreadsheet shows for it; a formula that was
      // never worked out, as it is written.
      if (value_.empty() && inline_.empty() && !formula_) return;
      // Marks what becomes a bit in TableRow::valueCells: numbers, dates, booleans, errors and
      // formula results.
      cell.value = true;
      if (value_.empty() && inline_.empty())
        text = "=" + formulaText_;
      else if (type_ == "b")
        text = value_ == "1" || value_ == "true" ? "TRUE" : "FALSE";
      else if (type_ == "n" && style_ >= 0 &&
               static_cast<std::size_t>(style_) < dateStyle_.size() &&
               dateStyle_[static_cast<std::size_t>(style_)])
        text = ShownDate(value_, date1904_);
      else if (type_ == "inlineStr")
        text = DecodedText(std::move(inline_));
      else if (type_ == "s") {
        char* end = nullptr;
        const unsigned long index = std::strtoul(value_.c_str(), &end, 10);
        // Unlike in a plain text cell, a bad index does not stop the import here: the raw value is
        // shown instead. The text is copied, and the copy gets an entry of its own below.
        text = *end == '\0' && index < shared_ ? sheet_.texts[index] : value_;
      } else if (type_ == "str")
        text = DecodedText(std::move(value_));
      else
        text = value_;
    }
    if (column_ >= 3) {
      // Columns from the fourth on count for the width alone, and their text is not kept. A cell
      // in D gives at least 4 columns; "ZZZZ1" would give 475254 and is held at 16384.
      row_.columns = std::max(row_.columns, std::min(column_ + 1, 1 << 14));
      return;
    }
    // A negative index means that no shared string was chosen, so the cell's own text is appended.
    // The bound allows for the shared strings and three texts a row; it also stops a sheet that
    // repeats the same cell over and over.
    if (cell.text < 0) {
      if (sheet_.texts.size() >= MaxXlsxStrings + MaxXlsxRows * 3) return Halt(Stop::TooLarge);
      cell.text = static_cast<int>(sheet_.texts.size());
      sheet_.texts.push_back(std::move(text));
    }
    row_.cells[column_] = cell;
    row_.columns = std::max(row_.columns, column_ + 1);
  }

  Sheet& sheet_;
  const std::vector<bool>& dateStyle_;
  bool date1904_;
  std::size_t shared_;  // the shared strings at the start of the texts
  SheetRow row_;
  StringItem item_;
  bool inData_ = false, inCell_ = false, inValue_ = false, inInline_ = false, formula_ = false,
       inFormula_ = false;
  int column_ = 0, nextColumn_ = 0, style_ = 0;
  std::string type_, value_, inline_, formulaText_;
};

SheetStatus ReadSheet(std::string_view bytes, Sheet& sheet) {
  Package package;
  if (const SheetStatus status = package.Open(bytes); status != SheetStatus::Read) return status;

  // The package's relationships name the workbook; a package without them
  // has it where spreadsheets put it.
  std::string workbook = "xl/workbook.xml";
  if (package.Has("_rels/.rels")) {
    RelationshipsReader root;
    if (const SheetStatus status = package.Read("_rels/.rels", root); status != SheetStatus::Read)
      return status;
    if (const auto* office = root.OfType(OfficeDocumentType))
      workbook = ResolvedTarget("", office->target);
  }
  WorkbookReader book;
  if (const SheetStatus status = package.Read(workbook, book); status != SheetStatus::Read)
    return status;
  const std::string folder = FolderOf(workbook);
  // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
  const std::string relsName = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";
  RelationshipsReader rels;
  if (const SheetStatus status = package.Read(relsName, rels); status != SheetStatus::Read)
    return status;
  const auto first = rels.byId.find(book.firstSheet);
  if (book.firstSheet.empty() || first == rels.byId.end()) return SheetStatus::NotAWorkbook;

  // A workbook may have no shared strings or no styles. Then no text cell may refer to an index,
  // or no number is shown as a date.
  if (const auto* strings = rels.OfType(SharedStringsType)) {
    SharedStringsReader reader(sheet.texts);
    if (const SheetStatus status = package.Read(ResolvedTarget(folder, strings->target), reader);
        status != SheetStatus::Read)
      return status;
  }
  StylesReader styles;
  if (const auto* part = rels.OfType(StylesType)) {
    if (const SheetStatus status = package.Read(ResolvedTarget(folder, part->target), styles);
        status != SheetStatus::Read)
      return status;
  }
  SheetReader reader(sheet, styles.dateStyle, book.date1904);
  return package.Read(ResolvedTarget(folder, first->second.target), reader);
}

}  // namespace

bool LooksLikeXlsx(std::string_view bytes) { return bytes.starts_with(ZipMagic); }

std::string_view SheetStatusText(SheetStatus status) {
  switch (status) {
    case SheetStatus::Read:
      return "";
    case SheetStatus::NotAWorkbook:
      return "Not a spreadsheet file (.xlsx)";
    case SheetStatus::Damaged:
      return "Damaged spreadsheet file";
    case SheetStatus::TooLarge:
      return "File too large to import";
    case SheetStatus::OutOfMemory:
      return "Not enough memory to read file";
  }
  return "";
}

SheetStatus ReadFirstSheet(std::string_view bytes, Sheet& sheet) {
  sheet = Sheet();
  SheetStatus status;
  try {
    // Memory can also run out outside expat's handlers, for instance while names are put together,
    // and that exception ends here.
    status = ReadSheet(bytes, sheet);
  } catch (const std::bad_alloc&) {
    status = SheetStatus::OutOfMemory;
  }
  // Rows read before a failure are thrown away, so the caller never gets part of a sheet.
  if (status != SheetStatus::Read) sheet = Sheet();
  return status;
}

TableRows SheetRows(const Sheet& sheet) {
  // The returned function holds a reference, not a copy: `sheet` must stay alive and in place for
  // as long as the function is used.
  return [&sheet](const std::function<void(const TableRow&)>& row) {
    ForEachSheetRow(sheet, row);
    return true;
  };
}

void ForEachSheetRow(const Sheet& sheet, const std::function<void(const TableRow&)>& handler) {
  TableRow row;
  for (const SheetRow& cells : sheet.rows) {
    // Counts the stored rows. When just rows 2 and 5 of the sheet have filled cells, they get the
    // numbers 1 and 2.
    ++row.number;
    // The width of the widest row goes with each row, so a short row looks as if it had empty
    // fields at its end.
    row.columns = sheet.columns;
    row.first = sheet.Text(cells.cells[0]);
    row.second = sheet.Text(cells.cells[1]);
    row.third = sheet.Text(cells.cells[2]);
    row.blank = row.first.empty() && row.second.empty() && row.third.empty();
    // One TableRow serves for all rows, so the bits must be cleared first. Values in the first and
    // third cell give 1 + 4 = 5.
    row.valueCells = 0;
    for (unsigned i = 0; i < 3; ++i)
      if (cells.cells[i].value) row.valueCells |= 1u << i;
    handler(row);
  }
}

}  // namespace mirexa
