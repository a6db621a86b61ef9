// CSV and TSV through libcsv.
#include "exchange/table_text.h"

#include <csv.h>

#include <algorithm>
#include <array>

namespace mirexa {

namespace {

constexpr char Tab = '\t';
constexpr char Comma = ',';
constexpr char Semicolon = ';';
constexpr char Quote = '"';

char DelimiterOf(TableFormat format) {
  switch (format) {
    case TableFormat::Csv:
      break;
    case TableFormat::Semicolon:
      return Semicolon;
    case TableFormat::Tsv:
      return Tab;
  }
  return Comma;
}

std::string_view FirstLine(std::string_view bytes) {
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

bool EndsWith(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      const auto lower = [](char c) {
                        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// Only the blank is taken away around unquoted fields: a tab is the TSV
// delimiter, and in CSV it is a character of the field like any other.
int IsBlank(unsigned char c) { return c == ' ' ? 1 : 0; }

// What the parser's callbacks fill in for one row.
struct RowState {
  const std::function<void(const TableRow&)>* handler = nullptr;
  TableRow row;
  std::string first;
  std::string second;
  std::string third;

  void Field(const char* text, std::size_t size) {
    if (row.columns == 0) first.assign(text, size);
    if (row.columns == 1) second.assign(text, size);
    if (row.columns == 2) third.assign(text, size);
    if (size > 0) row.blank = false;
    ++row.columns;
  }

  void End() {
    ++row.number;
    row.first = first;
    row.second = second;
    row.third = third;
    (*handler)(row);
    row.columns = 0;
    row.blank = true;
    first.clear();
    second.clear();
    third.clear();
  }
};

void OnField(void* text, std::size_t size, void* state) {
  static_cast<RowState*>(state)->Field(static_cast<const char*>(text), size);
}

void OnRowEnd(int /*terminator*/, void* state) { static_cast<RowState*>(state)->End(); }

// The bytes that make a field need quotes, one table per delimiter.
struct SpecialBytes {
  std::array<bool, 256> is{};
  explicit SpecialBytes(char delimiter) {
    for (char c : {delimiter, Quote, '\r', '\n'}) is[static_cast<unsigned char>(c)] = true;
  }
};

bool NeedsQuotes(std::string_view field, TableFormat format) {
  static const SpecialBytes csv(Comma);
  static const SpecialBytes semicolon(Semicolon);
  static const SpecialBytes tsv(Tab);
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  const SpecialBytes& table = format == TableFormat::Tsv         ? tsv
                              : format == TableFormat::Semicolon ? semicolon
                                                                 : csv;
  const std::array<bool, 256>& special = table.is;
  return std::any_of(field.begin(), field.end(),
                     [&special](char c) { return special[static_cast<unsigned char>(c)]; });
}

}  // namespace

std::optional<TableFormat> FormatOfName(std::string_view fileName) {
  if (EndsWith(fileName, ".csv")) return TableFormat::Csv;
  if (EndsWith(fileName, ".tsv") || EndsWith(fileName, ".tab")) return TableFormat::Tsv;
  return std::nullopt;
}

TableFormat SniffFormat(std::string_view bytes) {
  const std::string_view first = FirstLine(bytes);
  const auto tabs = std::count(first.begin(), first.end(), Tab);
  const auto commas = std::count(first.begin(), first.end(), Comma);
  if (tabs > commas) return TableFormat::Tsv;
  return SemicolonSeparated(bytes) ? TableFormat::Semicolon : TableFormat::Csv;
}

bool SemicolonSeparated(std::string_view bytes) {
  const std::string_view first = FirstLine(bytes);
  return first.find(Semicolon) != std::string_view::npos &&
         first.find_first_of("\t,") == std::string_view::npos;
}

bool ReadTable(std::string_view bytes, TableFormat format,
               const std::function<void(const TableRow&)>& row) {
  csv_parser parser;
  if (csv_init(&parser, 0) != 0) return false;
  csv_set_delim(&parser, static_cast<unsigned char>(DelimiterOf(format)));
  csv_set_quote(&parser, static_cast<unsigned char>(Quote));
  csv_set_space_func(&parser, IsBlank);

  RowState state;
  state.handler = &row;
  bool ok =
      csv_parse(&parser, bytes.data(), bytes.size(), OnField, OnRowEnd, &state) == bytes.size();
  if (ok) ok = csv_fini(&parser, OnField, OnRowEnd, &state) == 0;
  csv_free(&parser);
  return ok;
}

void AppendField(std::string& out, std::string_view field, TableFormat format) {
  const bool quoted = NeedsQuotes(field, format);
  if (!quoted) {
    out += field;
    return;
  }
  const std::size_t at = out.size();
  const std::size_t size =
      csv_write2(nullptr, 0, field.data(), field.size(), static_cast<unsigned char>(Quote));
  out.resize(at + size);
  csv_write2(out.data() + at, size, field.data(), field.size(), static_cast<unsigned char>(Quote));
}

void AppendDelimiter(std::string& out, TableFormat format) { out += DelimiterOf(format); }

void EndRow(std::string& out) { out += "\r\n"; }

}  // namespace mirexa
