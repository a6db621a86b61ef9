// CSV and TSV: rows without a quote split directly, every other row
// through libcsv.
#include "exchange/table_text.h"

#include <csv.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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
    case TableFormat::Xlsx:
      break;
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
    const int number = row.number;
    row = TableRow();
    row.number = number;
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
  if (EndsWith(fileName, ".xlsx")) return TableFormat::Xlsx;
  return std::nullopt;
}

TableFormat SniffFormat(std::string_view bytes) {
  const std::string_view first = FirstLine(bytes);
  const auto tabs = std::count(first.begin(), first.end(), Tab);
  const auto commas = std::count(first.begin(), first.end(), Comma);
  if (tabs > commas) return TableFormat::Tsv;
  return SemicolonSeparated(bytes) ? TableFormat::Semicolon : TableFormat::Csv;
}

std::optional<TableFormat> PastedTextFormat(std::string_view text) {
  if (FirstLine(text).find(Tab) != std::string_view::npos) return TableFormat::Tsv;
  return std::nullopt;
}

bool SemicolonSeparated(std::string_view bytes) {
  const std::string_view first = FirstLine(bytes);
  return first.find(Semicolon) != std::string_view::npos &&
         first.find_first_of("\t,") == std::string_view::npos;
}

namespace {

// A parser set up for one format.
class Parser {
 public:
  Parser() = default;
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() {
    if (ready_) csv_free(&parser_);
  }

  bool Init(TableFormat format) {
    if (csv_init(&parser_, 0) != 0) return false;
    ready_ = true;
    csv_set_delim(&parser_, static_cast<unsigned char>(DelimiterOf(format)));
    csv_set_quote(&parser_, static_cast<unsigned char>(Quote));
    csv_set_space_func(&parser_, IsBlank);
    return true;
  }
  bool Parse(std::string_view bytes, RowState& state) {
    return csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRowEnd, &state) ==
           bytes.size();
  }
  bool Finish(RowState& state) { return csv_fini(&parser_, OnField, OnRowEnd, &state) == 0; }

 private:
  csv_parser parser_{};
  bool ready_ = false;
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where the line that begins at `at` ends: its first CR or LF, or the end.
std::size_t LineEndFrom(std::string_view bytes, std::size_t at) {
  for (std::size_t i = at; i < bytes.size(); ++i)
    if (IsLineEnd(bytes[i])) return i;
  return bytes.size();
}

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// The high bit of every byte of a word that is `byte`, and perhaps of later
// ones: the lowest bit set is exact.
std::uint64_t Matches(std::uint64_t word, char byte) {
  const std::uint64_t x = word ^ (EveryByte * static_cast<unsigned char>(byte));
  return (x - EveryByte) & ~x & HighBits;
}

// Whether a byte is outside printable ASCII (0x20-0x7E).
bool IsOutsidePrintable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x7F;
}

// The first CR, LF, quote or delimiter from `at`, or the end: many bytes
// at a time. `plain` turns false when a byte before it is outside
// printable ASCII.
std::size_t NextSpecial(std::string_view bytes, std::size_t at, char delimiter, bool& plain) {
  std::size_t i = at;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor has SSE2 (every x86-64).
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i quote = _mm_set1_epi8(Quote);
  const __m128i delim = _mm_set1_epi8(delimiter);
  // As signed bytes, everything from 0x80 up is below 0x20 too.
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, delim)));
    const auto odd = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del))));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) {
      const unsigned first = static_cast<unsigned>(__builtin_ctz(mask));
      if ((odd & ((1u << first) - 1)) != 0) plain = false;
      return i + first;
    }
    if (odd != 0) plain = false;
  }
#endif
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    const std::uint64_t found =
        Matches(word, '\r') | Matches(word, '\n') | Matches(word, Quote) | Matches(word, delimiter);
    if (found != 0) break;
    for (std::size_t k = i; k < i + 8; ++k)
      if (IsOutsidePrintable(bytes[k])) plain = false;
  }
  for (; i < bytes.size(); ++i) {
    if (IsLineEnd(bytes[i]) || bytes[i] == Quote || bytes[i] == delimiter) return i;
    if (IsOutsidePrintable(bytes[i])) plain = false;
  }
  return bytes.size();
}

std::string_view WithoutBlanks(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

// Reads the line that begins at `at` as libcsv would when it holds no
// quote: fields between the delimiters, without the blanks around them (a
// line of blanks alone is no row). Returns where the line ends, or npos,
// having read nothing, when it holds a quote.
std::size_t SplitLine(std::string_view bytes, std::size_t at, char delimiter, RowState& state) {
  TableRow& row = state.row;
  const int number = row.number;
  std::size_t from = at;
  bool plain = true;
  for (;;) {
    const std::size_t end = NextSpecial(bytes, from, delimiter, plain);
    if (end < bytes.size() && bytes[end] == Quote) {
      row = TableRow();
      row.number = number;
      return std::string_view::npos;
    }
    const std::string_view field = WithoutBlanks(bytes.substr(from, end - from));
    if (row.columns == 0) row.first = field;
    if (row.columns == 1) row.second = field;
    if (row.columns == 2) row.third = field;
    if (!field.empty()) row.blank = false;
    ++row.columns;
    if (row.columns == 2) row.plain = plain;
    if (end == bytes.size() || bytes[end] != delimiter) {
      const bool read = row.columns > 1 || !row.first.empty();
      if (read) {
        row.number = number + 1;
        (*state.handler)(row);
      }
      row = TableRow();
      row.number = read ? number + 1 : number;
      return end;
    }
    from = end + 1;
  }
}

}  // namespace

bool ReadTable(std::string_view bytes, TableFormat format,
               const std::function<void(const TableRow&)>& row) {
  Parser parser;
  if (!parser.Init(format)) return false;
  RowState state;
  state.handler = &row;
  const char delimiter = DelimiterOf(format);
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (IsLineEnd(bytes[at])) {  // an empty line, or the LF of a CR LF
      ++at;
      continue;
    }
    const std::size_t end = SplitLine(bytes, at, delimiter, state);
    if (end != std::string_view::npos) {
      at = end;
      continue;
    }
    // A quote: libcsv reads on, a line at a time, to the end of the row,
    // which a quoted line end does not end.
    const int number = state.row.number;
    while (state.row.number == number && at < bytes.size()) {
      const std::size_t stop = std::min(LineEndFrom(bytes, at) + 1, bytes.size());
      if (!parser.Parse(bytes.substr(at, stop - at), state)) return false;
      at = stop;
    }
  }
  return parser.Finish(state);
}

bool ReadTableByParser(std::string_view bytes, TableFormat format,
                       const std::function<void(const TableRow&)>& row) {
  Parser parser;
  if (!parser.Init(format)) return false;
  RowState state;
  state.handler = &row;
  return parser.Parse(bytes, state) && parser.Finish(state);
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
