// The import preview and its application.
#include "exchange/glossary_import.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "entry/entry_line.h"
#include "entry/entry_list_builder.h"
#include "entry/short_copy.h"
#include "exchange/formula_guard.h"
#include "exchange/text_encoding.h"

namespace mirexa {

namespace {

constexpr std::size_t KeyBytes = KeyWidth;  // 7
constexpr std::size_t DescriptionBytes = MaxImportDescription;
// What a line of a glossary file cannot hold: its ends, and Ctrl-Z, which
// ends the file's data.
constexpr std::string_view NotInALine = "\r\n\x1A";
// How much of a rejected field the preview keeps to show.
constexpr std::size_t ShownBytes = 120;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsTrailingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\f'); }

// The text without trailing white space, as FieldsToLine and LineToFields
// trim it.
std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && IsTrailingSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool SameWord(std::string_view field, std::string_view word) {
  return field.size() == word.size() &&
         std::equal(field.begin(), field.end(), word.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Eight bytes at a time: a word of the text, and whether it may hold a
// byte below 0x20, 0x7F or one from `high` up (exact for the first two).
constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

std::uint64_t WordAt(std::string_view text, std::size_t i) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + i, sizeof word);
  return word;
}

bool MayHoldControl(std::uint64_t word) {
  const std::uint64_t below = (word - EveryByte * 0x20) & ~word;
  const std::uint64_t del = word ^ (EveryByte * 0x7F);
  return (((below | ((del - EveryByte) & ~del)) & HighBits) | (word & HighBits)) != 0;
}

// C0 controls and DEL; in UTF-8 also the C1 controls U+0080-U+009F.
bool HasControlUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (i + 8 <= text.size() && !MayHoldControl(WordAt(text, i))) {
      i += 8;
      continue;
    }
    const std::size_t end = std::min(i + 8, text.size());
    for (; i < end; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (IsControlByte(byte)) return true;
      if (byte == 0xC2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9F) return true;
      }
    }
  }
  return false;
}

// Whether every byte is from 0x20 to 0x7E: text that is the same in UTF-8
// and in Windows-1252 and holds no control character.
bool IsPrintableAscii(std::string_view text) {
  std::uint64_t odd = 0;  // high bits where a byte is outside the range
  std::size_t i = 0;
  const auto add = [&odd](std::uint64_t word) {
    odd |= ((word - EveryByte * 0x20) & ~word) | (word + EveryByte) | word;
  };
  for (; i + 8 <= text.size(); i += 8) add(WordAt(text, i));
  if (i < text.size()) {
    std::uint64_t word = EveryByte * 'A';  // the last bytes, filled with letters
    std::memcpy(&word, text.data() + i, text.size() - i);
    add(word);
  }
  return (odd & HighBits) == 0;
}

// The bytes HasControl1252 looks for.
constexpr std::array<bool, 256> Control1252 = [] {
  std::array<bool, 256> is{};
  for (int byte = 0; byte < 0x20; ++byte) is[static_cast<std::size_t>(byte)] = true;
  for (int byte : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) is[static_cast<std::size_t>(byte)] = true;
  return is;
}();

// C0 controls and DEL; the bytes that Windows-1252 leaves undefined read
// as the C1 controls of the same number.
bool HasControl1252(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (i + 8 <= text.size() && !MayHoldControl(WordAt(text, i))) {
      i += 8;
      continue;
    }
    const std::size_t end = std::min(i + 8, text.size());
    for (; i < end; ++i)
      if (Control1252[static_cast<unsigned char>(text[i])]) return true;
  }
  return false;
}

// The first bytes of a UTF-8 text, not cutting a character in two.
std::string CutUtf8(std::string text) {
  if (text.size() <= ShownBytes) return text;
  std::size_t n = ShownBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
  return text + "\xE2\x80\xA6";  // an ellipsis
}

// How many LF bytes the text holds.
std::size_t LineEndCount(std::string_view text) {
  std::size_t count = 0;
  std::size_t i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time where the processor has SSE2 (every x86-64).
  // Each byte of `sums` counts the LFs in its column, up to 255 words.
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= text.size()) {
    __m128i sums = _mm_setzero_si128();
    for (int words = 0; words < 255 && i + 16 <= text.size(); ++words, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(total)) +
             static_cast<std::size_t>(_mm_extract_epi16(total, 4));
  }
#endif
  for (; i < text.size(); ++i)
    if (text[i] == '\n') ++count;
  return count;
}

// The first eight bytes of a line as a number that orders as CompareLines
// does wherever they differ (a shorter line is filled with zero bytes, so
// equal numbers say nothing and the lines must be compared whole).
std::uint64_t HeadOf(std::string_view line) {
  if (line.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data(), sizeof word);
    // The first byte the most significant.
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < line.size()) head |= static_cast<unsigned char>(line[i]);
  }
  return head;
}

// CompareLines, settled by the first eight bytes wherever they differ.
int CompareByHead(std::string_view a, std::string_view b) {
  const std::uint64_t x = HeadOf(a);
  const std::uint64_t y = HeadOf(b);
  if (x != y) return x < y ? -1 : 1;
  return CompareLines(a, b);
}

// The glossary's key of a line, as LineToFields reads it: a line column
// may put a NUL byte among the key's columns, and the key ends there.
std::string_view KeyOf(std::string_view line) { return KeyOfLine(line); }

// The rest of LineOfFields: the line of a trimmed, non-empty key and
// description without control characters, or why there is none.
RejectReason Layout(std::string_view key, std::string_view description, std::string& line);

// A line laid out in place: at most 255 bytes.
struct LaidOutLine {
  char bytes[MaxLineLength];
  std::size_t size = 0;
  std::string_view View() const { return {bytes, size}; }
};
RejectReason LayoutInto(std::string_view key, std::string_view description, LaidOutLine& line);

class PreviewBuilder {
 public:
  // `tableBytes` sizes the blocks that the lines are packed into.
  PreviewBuilder(ImportPreview& preview, const EntryList& glossary, TextConverter& converter,
                 FirstRow firstRow, std::size_t tableBytes)
      : preview_(preview),
        glossary_(glossary),
        converter_(converter),
        firstRow_(firstRow),
        tableBytes_(tableBytes) {}

  void Row(const TableRow& table) {
    // Export guards a field that a spreadsheet would evaluate; the guard
    // is no text of the glossary's.
    TableRow row = table;
    if (preview_.encoding == TextEncoding::Utf8) {
      row.first = WithoutFormulaGuard(row.first);
      row.second = WithoutFormulaGuard(row.second);
      row.third = WithoutFormulaGuard(row.third);
    }
    if (row.blank) {
      ++preview_.blankRows;
      return;
    }
    if (row.number == 1) {
      preview_.firstRowRead = true;
      const bool named =
          row.columns >= 2 && SameWord(row.first, "key") && SameWord(row.second, "description");
      if (firstRow_ == FirstRow::Header || (firstRow_ == FirstRow::Detect && named)) {
        preview_.header = true;
        preview_.lineColumn = row.columns >= 3 && SameWord(row.third, "line");
        return;
      }
    }
    ImportRow& out = preview_.rows.emplace_back();
    out.number = row.number;
    out.whole = preview_.lineColumn && !row.third.empty();
    inPlace_ = false;
    // A spreadsheet's value cell is not the text it was.
    const unsigned values = row.valueCells & (out.whole ? 4u : 3u);
    out.reason = values != 0 ? RejectReason::ValueCell
                 : out.whole ? CheckLine(row.third, line_)
                             : Check(row);
    if (out.reason == RejectReason::None && !inPlace_) {
      laid_.size = line_.size();  // at most 255 bytes, as every accepted line
      std::memcpy(laid_.bytes, line_.data(), laid_.size);
    }
    if (out.reason != RejectReason::None) {
      out.group = ImportGroup::Rejected;
      out.key = Shown(row.first);
      if (out.whole)
        out.description = Shown(row.third);
      else if (row.columns >= 2)
        out.description = Shown(row.second);
    } else {
      out.line = Kept(laid_.View());
      out.group = GroupOf(out.line);
      if (out.group != ImportGroup::Present)
        AddCandidate(static_cast<int>(preview_.rows.size()) - 1);
    }
  }

  // An entry line taken whole (Windows-1252 bytes, as a glossary holds them).
  // `mayHoldCtrlZ` false says the text has no Ctrl-Z. With `later` the
  // accepted line keeps pointing at `text` (which must stay until then)
  // and KeepLater copies it, with the others, in one go.
  void WholeLine(int number, std::string_view text, bool mayHoldCtrlZ = true, bool later = false) {
    ImportRow& out = preview_.rows.emplace_back();
    out.number = number;
    out.whole = true;
    if (mayHoldCtrlZ && text.find('\x1A') != std::string_view::npos)
      out.reason = RejectReason::LineEnd;
    else if (text.size() > static_cast<std::size_t>(MaxLineLength))
      out.reason = RejectReason::LineTooLong;
    if (out.reason != RejectReason::None) {
      out.group = ImportGroup::Rejected;
      out.description = Shown(text);
      return;
    }
    out.line = later ? text : Kept(text);
    out.group = GroupOf(out.line);
    if (out.group != ImportGroup::Present) AddCandidate(static_cast<int>(preview_.rows.size()) - 1);
  }

  // Copies the accepted lines that WholeLine left in place into one block
  // of the preview's own (each its length byte and its bytes, as the
  // arena packs them), and points the rows at the copies.
  void KeepLater() {
    std::size_t size = 0;
    for (const ImportRow& row : preview_.rows)
      if (row.group != ImportGroup::Rejected) size += row.line.size() + 1;
    if (size == 0) return;
    unsigned char* block = preview_.textBytes->AllotBlock(size);
    if (block == nullptr) preview_.outOfMemory = true;
    std::size_t at = 0;
    for (ImportRow& row : preview_.rows) {
      if (row.group == ImportGroup::Rejected) continue;
      if (block == nullptr) {
        row.line = {};
        continue;
      }
      const std::size_t length = row.line.size();
      char* copy = reinterpret_cast<char*>(block + at);
      copy[0] = static_cast<char>(length);
      CopyShort(copy + 1, row.line.data(), length);
      row.line = {copy + 1, length};
      at += length + 1;
    }
  }

  void Finish() {
    DropRepeatedRows();
    for (const ImportRow& row : preview_.rows) ++preview_.counts[static_cast<int>(row.group)];
    const int glossaryLines = glossary_.LineCount();
    const int added = preview_.Count(ImportGroup::New);
    const int sameKey = preview_.Count(ImportGroup::SameKey);
    int removed = 0;
    if (sameKey > 0) {
      // Replace takes out the key's old lines that the table does not hold.
      std::unordered_set<std::string_view> keys;
      std::unordered_set<std::string_view> accepted;
      for (const ImportRow& row : preview_.rows) {
        if (row.group == ImportGroup::SameKey) keys.insert(KeyOf(row.line));
        if (row.group != ImportGroup::Rejected) accepted.insert(row.line);
      }
      for (int i = 0; i < glossaryLines; ++i) {
        const std::string_view line = glossary_.LineAt(i);
        if (keys.contains(KeyOf(line)) && !accepted.contains(line)) ++removed;
      }
    }
    const auto outcome = [](int candidates, int lines) {
      const int room = std::max(0, MaxEntryLines - lines);
      ImportOutcome o;
      o.added = std::min(candidates, room);
      o.leftOut = candidates - o.added;
      return o;
    };
    preview_.outcomes[static_cast<int>(RepeatedKeyChoice::AddBeside)] =
        outcome(added + sameKey, glossaryLines);
    ImportOutcome replace = outcome(added + sameKey, glossaryLines - removed);
    replace.removed = removed;
    preview_.outcomes[static_cast<int>(RepeatedKeyChoice::Replace)] = replace;
    preview_.outcomes[static_cast<int>(RepeatedKeyChoice::Skip)] = outcome(added, glossaryLines);
  }

 private:
  // Why the row's key and description make no entry, or None with its
  // line laid out in place.
  RejectReason Check(const TableRow& row) {
    if (row.columns < 2) return RejectReason::TooFewColumns;
    const std::string_view key = TrimmedRight(row.first);
    const std::string_view description = TrimmedRight(row.second);
    if (key.empty()) return RejectReason::EmptyKey;
    if (description.empty()) return RejectReason::EmptyDescription;
    // Most text is plain ASCII: the same bytes in both encodings and no
    // control character to look for.
    if (row.plain || (IsPrintableAscii(key) && IsPrintableAscii(description)))
      return Laid(key, description);
    const bool utf8 = preview_.encoding == TextEncoding::Utf8;
    if (utf8 ? HasControlUtf8(key) || HasControlUtf8(description)
             : HasControl1252(key) || HasControl1252(description))
      return RejectReason::ControlCharacter;

    // Windows-1252 text was checked whole just above.
    if (!utf8) return Laid(key, description);
    keyBytes_.clear();
    descriptionBytes_.clear();
    if (!converter_.ToWindows1252(key, keyBytes_) ||
        !converter_.ToWindows1252(description, descriptionBytes_))
      return RejectReason::NotWindows1252;
    // No character beyond the controls refused above converts to a control
    // byte or a blank; but one that converts to nothing (a tag character)
    // can leave a field empty or ending in a blank.
    const std::string_view keyText = TrimmedRight(keyBytes_);
    const std::string_view descriptionText = TrimmedRight(descriptionBytes_);
    if (keyText.empty()) return RejectReason::EmptyKey;
    if (descriptionText.empty()) return RejectReason::EmptyDescription;
    return Laid(keyText, descriptionText);
  }

  // The line of a checked key and description, laid out in place.
  RejectReason Laid(std::string_view key, std::string_view description) {
    inPlace_ = true;
    return LayoutInto(key, description, laid_);
  }

  // Why a line column makes no entry line, or None with its line in `line`.
  // Any byte a glossary file holds is taken; UTF-8 text gives its control
  // characters as their pictures (see TextConverter::LineToUtf8).
  RejectReason CheckLine(std::string_view text, std::string& line) {
    line.clear();
    if (preview_.encoding == TextEncoding::Utf8) {
      if (!converter_.LineFromUtf8(text, line)) return RejectReason::NotWindows1252;
    } else {
      line = text;
    }
    if (line.find_first_of(NotInALine) != std::string::npos) return RejectReason::LineEnd;
    if (line.size() > static_cast<std::size_t>(MaxLineLength)) return RejectReason::LineTooLong;
    return RejectReason::None;
  }

  // The row's group as the glossary alone decides it; a repeat of an
  // earlier row is found afterwards.
  ImportGroup GroupOf(std::string_view line) {
    if (glossary_.LineCount() == 0) return ImportGroup::New;
    if (glossary_.LocateLine(line).found) return ImportGroup::Present;
    if (GlossaryKeys().contains(KeyOf(line))) return ImportGroup::SameKey;
    return ImportGroup::New;
  }

  // Takes the row (New or SameKey so far) into the order of lines to add.
  // A table written by this program is sorted: while the lines keep
  // ascending, only the previous one can be equal, and the order is made
  // as the rows come.
  void AddCandidate(int index) {
    std::vector<int>& order = preview_.addOrder;
    if (ascending_ && !order.empty()) {
      const int c = CompareByHead(preview_.rows[static_cast<std::size_t>(index)].line,
                                  preview_.rows[static_cast<std::size_t>(order.back())].line);
      if (c == 0) {
        preview_.rows[static_cast<std::size_t>(index)].group = ImportGroup::Present;
        return;
      }
      if (c < 0) ascending_ = false;
    }
    order.push_back(index);
  }

  // Out of order, the candidates are sorted by their lines (in table order
  // among equal ones) and each line's first row alone stays: the
  // later ones repeat it and have nothing to do.
  void DropRepeatedRows() {
    if (ascending_) return;
    // The lines beside their row numbers, so that comparing two reaches the
    // bytes straight away, and their first eight bytes as one number, which
    // orders most pairs without a call.
    struct RowLine {
      std::uint64_t head;
      std::string_view line;
      int row;
    };
    std::vector<RowLine> sorted;
    sorted.reserve(preview_.addOrder.size());
    for (int i : preview_.addOrder) {
      const std::string_view line = preview_.rows[static_cast<std::size_t>(i)].line;
      sorted.push_back({HeadOf(line), line, i});
    }
    std::sort(sorted.begin(), sorted.end(), [](const RowLine& a, const RowLine& b) {
      if (a.head != b.head) return a.head < b.head;
      const int c = CompareLines(a.line, b.line);
      return c < 0 || (c == 0 && a.row < b.row);
    });
    std::vector<int>& order = preview_.addOrder;
    order.clear();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (i > 0 && sorted[i].line == sorted[i - 1].line) {
        preview_.rows[static_cast<std::size_t>(sorted[i].row)].group = ImportGroup::Present;
        continue;
      }
      order.push_back(sorted[i].row);
    }
  }

  const std::unordered_set<std::string_view>& GlossaryKeys() {
    if (!keysMade_) {
      keysMade_ = true;
      for (int i = 0; i < glossary_.LineCount(); ++i)
        glossaryKeys_.insert(KeyOf(glossary_.LineAt(i)));
    }
    return glossaryKeys_;
  }

  std::string_view Shown(std::string_view field) {
    std::string text;
    const std::string_view part = field.substr(0, ShownBytes + 4);
    if (preview_.encoding == TextEncoding::Utf8)
      text = part;
    else
      converter_.ToUtf8(part, text);
    return Kept(CutUtf8(std::move(text)));
  }

  // A copy of the text in the preview's own blocks: an accepted line (at
  // most 255 bytes) or a text to show (at most ShownBytes and an ellipsis).
  // Where memory runs out the text is empty and the preview says so.
  std::string_view Kept(std::string_view text) {
    const unsigned char* kept = preview_.textBytes->Allot(text, tableBytes_);
    if (kept == nullptr) {
      preview_.outOfMemory = true;
      return {};
    }
    return {reinterpret_cast<const char*>(kept + 1), text.size()};
  }

  ImportPreview& preview_;
  const EntryList& glossary_;
  TextConverter& converter_;
  FirstRow firstRow_;
  std::size_t tableBytes_;
  std::string keyBytes_;
  std::string descriptionBytes_;
  // The row's line before it goes to the preview's arena: laid out in
  // place, or (a line column, converted text) built in line_ first.
  LaidOutLine laid_;
  std::string line_;
  bool inPlace_ = false;   // the row's line is in laid_ already
  bool ascending_ = true;  // the candidates' lines strictly ascending so far
  bool keysMade_ = false;
  std::unordered_set<std::string_view> glossaryKeys_;
};

}  // namespace

RejectReason LineOfFields(std::string_view key, std::string_view description, std::string& line) {
  line.clear();
  key = TrimmedRight(key);
  description = TrimmedRight(description);
  if (key.empty()) return RejectReason::EmptyKey;
  if (description.empty()) return RejectReason::EmptyDescription;
  if (HasControl1252(key) || HasControl1252(description)) return RejectReason::ControlCharacter;
  return Layout(key, description, line);
}

namespace {

RejectReason LayoutInto(std::string_view key, std::string_view description, LaidOutLine& line) {
  line.size = 0;
  if (key.front() == ' ') return RejectReason::KeyStartsWithBlank;
  if (key.size() > KeyBytes) return RejectReason::KeyTooLong;
  if (description.size() > DescriptionBytes) return RejectReason::DescriptionTooLong;
  // A blank, the key filled with blanks to column 9, the description.
  constexpr std::size_t Column = DescriptionColumn - 1;
  char* out = line.bytes;
  std::memset(out, ' ', Column);
  CopyShort(out + 1, key.data(), key.size());
  CopyShort(out + Column, description.data(), description.size());
  line.size = Column + description.size();
  return RejectReason::None;
}

RejectReason Layout(std::string_view key, std::string_view description, std::string& line) {
  LaidOutLine laid;
  const RejectReason reason = LayoutInto(key, description, laid);
  line.assign(laid.bytes, laid.size);
  return reason;
}

}  // namespace

LineFieldViews FieldsOfLine(std::string_view line) {
  const auto columns = [line](std::size_t from, std::size_t count) {
    return from < line.size() ? TrimmedRight(line.substr(from, count)) : std::string_view();
  };
  return {columns(KeyColumn - 1, KeyBytes), columns(DescriptionColumn - 1, std::string_view::npos)};
}

bool InColumnLayout(std::string_view line) {
  // LineOfFields(FieldsOfLine(line)) == line, without building the line:
  // the fields make a line, and the line is a blank, the key, blanks up to
  // the description's column and the description with nothing after it.
  const LineFieldViews fields = FieldsOfLine(line);
  const std::string_view key = fields.key;
  const std::string_view description = fields.description;
  if (key.empty() || description.empty() || key.front() == ' ') return false;
  if (key.size() > KeyBytes || description.size() > DescriptionBytes) return false;
  if (HasControl1252(key) || HasControl1252(description)) return false;
  constexpr std::size_t column = DescriptionColumn - 1;
  if (line.size() != column + description.size() || line.front() != ' ') return false;
  for (std::size_t i = 1 + key.size(); i < column; ++i)
    if (line[i] != ' ') return false;
  return true;
}

std::string_view ReasonText(RejectReason reason) {
  switch (reason) {
    case RejectReason::None:
      return "";
    case RejectReason::TooFewColumns:
      return "fewer than two columns";
    case RejectReason::EmptyKey:
      return "empty key";
    case RejectReason::EmptyDescription:
      return "empty description";
    case RejectReason::ControlCharacter:
      return "control character";
    case RejectReason::NotWindows1252:
      return "character that Windows-1252 cannot hold";
    case RejectReason::KeyStartsWithBlank:
      return "key that begins with a blank";
    case RejectReason::KeyTooLong:
      return "key longer than 7 characters";
    case RejectReason::DescriptionTooLong:
      return "description longer than 246 characters";
    case RejectReason::LineEnd:
      return "line end or Ctrl-Z in the line";
    case RejectReason::LineTooLong:
      return "line longer than 255 characters";
    case RejectReason::ValueCell:
      return "a number or date cell: format the column as text";
  }
  return "";
}

ImportPreview PreviewImport(std::string_view bytes, std::optional<TableFormat> format,
                            const EntryList& glossary, FirstRow firstRow) {
  ImportPreview preview;
  if (bytes.starts_with(ByteOrderMark)) {
    preview.byteOrderMark = true;
    bytes.remove_prefix(ByteOrderMark.size());
  }
  TextConverter converter;
  if (!converter.Ready() && !IsAscii(bytes)) preview.noConverter = true;
  preview.encoding = converter.IsUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  if (!format.has_value())
    preview.format = SniffFormat(bytes);
  else if (*format == TableFormat::Csv && SemicolonSeparated(bytes))
    preview.format = TableFormat::Semicolon;
  else
    preview.format = *format;

  // Room for every row at once: a row ends at a line end.
  preview.rows.reserve(LineEndCount(bytes) + 1);
  PreviewBuilder builder(preview, glossary, converter, firstRow, bytes.size());
  if (!ReadTable(bytes, preview.format, [&builder](const TableRow& row) { builder.Row(row); }))
    preview.outOfMemory = true;
  builder.Finish();
  return preview;
}

ImportPreview PreviewLines(std::string_view bytes, const EntryList& glossary) {
  ImportPreview preview;
  preview.entryLines = true;
  preview.format = TableFormat::Tsv;
  preview.encoding = TextEncoding::Windows1252;
  TextConverter converter;
  preview.rows.reserve(LineEndCount(bytes) + 1);
  PreviewBuilder builder(preview, glossary, converter, FirstRow::Entry, bytes.size());
  // Most clipboards hold no Ctrl-Z at all: one look for the whole text.
  const bool mayHoldCtrlZ =
      !bytes.empty() && std::memchr(bytes.data(), '\x1A', bytes.size()) != nullptr;
  int number = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // CR LF ends a line, and so does a CR or an LF alone, as in a file.
    const std::string_view rest = bytes.substr(at);
    const void* lf = std::memchr(rest.data(), '\n', rest.size());
    const std::size_t lfAt =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - rest.data())
                      : rest.size();
    const void* cr = std::memchr(rest.data(), '\r', lfAt);
    const std::size_t end =
        at + (cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - rest.data())
                            : lfAt);
    const std::string_view line = bytes.substr(at, end - at);
    ++number;
    if (line.empty())
      ++preview.blankRows;
    else
      builder.WholeLine(number, line, mayHoldCtrlZ, true);
    at = end;
    if (at < bytes.size())
      at += bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2U : 1U;
  }
  builder.Finish();
  builder.KeepLater();
  return preview;
}

ImportPreview PreviewImportRows(const TableRows& rows, TableFormat format,
                                const EntryList& glossary, FirstRow firstRow) {
  ImportPreview preview;
  preview.format = format;
  preview.encoding = TextEncoding::Utf8;
  TextConverter converter;
  PreviewBuilder builder(preview, glossary, converter, firstRow, 0);
  bool ascii = true;
  if (!rows([&](const TableRow& row) {
        if (ascii && !(IsAscii(row.first) && IsAscii(row.second) && IsAscii(row.third)))
          ascii = false;
        builder.Row(row);
      }))
    preview.outOfMemory = true;
  if (!converter.Ready() && !ascii) preview.noConverter = true;
  builder.Finish();
  return preview;
}

TableImport::TableImport(std::string_view bytes, const EntryList& glossary)
    : bytes_(bytes), glossary_(glossary), preview_(PreviewLines(bytes, glossary)) {}

TableImport TableImport::OfLines(std::string_view bytes, const EntryList& glossary) {
  return TableImport(bytes, glossary);
}

TableImport::TableImport(std::string_view bytes, std::optional<TableFormat> format,
                         const EntryList& glossary)
    : bytes_(bytes),
      format_(format),
      glossary_(glossary),
      preview_(PreviewImport(bytes, format, glossary)) {}

TableImport::TableImport(TableRows rows, TableFormat format, const EntryList& glossary)
    : format_(format),
      rows_(std::move(rows)),
      glossary_(glossary),
      preview_(PreviewImportRows(rows_, format, glossary)) {}

void TableImport::SetHeader(bool header) {
  if (header == preview_.header || !preview_.firstRowRead) return;
  const FirstRow first = header ? FirstRow::Header : FirstRow::Entry;
  preview_ = rows_ ? PreviewImportRows(rows_, *format_, glossary_, first)
                   : PreviewImport(bytes_, format_, glossary_, first);
}

namespace {

// The bytes of the lines to add, in the order's order, when each lies
// right after the one before in the preview's blocks, after its length
// byte: the packed block they make, from the first line's length byte.
// Empty when they lie otherwise.
template <typename Adds>
std::string_view PackedRun(const ImportPreview& preview, const Adds& adds) {
  const char* start = nullptr;
  const char* end = nullptr;
  for (int i : preview.addOrder) {
    const ImportRow& row = preview.rows[static_cast<std::size_t>(i)];
    if (!adds(row)) return {};
    const std::string_view line = row.line;
    if (line.empty()) return {};
    if (start == nullptr)
      start = line.data() - 1;
    else if (line.data() != end + 1)
      return {};
    end = line.data() + line.size();
  }
  return start == nullptr ? std::string_view()
                          : std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace

ImportChange ApplyImport(const ImportPreview& preview, RepeatedKeyChoice choice,
                         EntryList& glossary) {
  ImportChange change;
  if (choice == RepeatedKeyChoice::Replace && preview.Count(ImportGroup::SameKey) > 0) {
    std::unordered_set<std::string_view> keys;
    std::unordered_set<std::string_view> accepted;
    for (const ImportRow& row : preview.rows) {
      if (row.group == ImportGroup::SameKey) keys.insert(KeyOf(row.line));
      if (row.group != ImportGroup::Rejected) accepted.insert(row.line);
    }
    for (int i = glossary.LineCount() - 1; i >= 0; --i) {
      const std::string_view line = glossary.LineAt(i);
      if (!keys.contains(KeyOf(line)) || accepted.contains(line)) continue;
      change.removed.Add(line);
      glossary.RemoveAt(i);
    }
  }

  const auto adds = [choice](const ImportRow& row) {
    return row.group == ImportGroup::New ||
           (row.group == ImportGroup::SameKey && choice != RepeatedKeyChoice::Skip);
  };
  if (preview.Outcome(choice).leftOut == 0) {
    // Everything fits, so the order does not matter: the lines, none of
    // which the glossary holds, go in sorted, merged in one walk, and the
    // same batch is what the change keeps.
    // The order holds each line once, ascending: nothing to compare.
    // Lines that lie one after another in the preview's blocks, each after
    // its length byte (as entry lines of the clipboard do), are copied as
    // the one block they make.
    if (const std::string_view packed = PackedRun(preview, adds); !packed.empty()) {
      change.added.AddPackedAscending(packed);
    } else {
      std::vector<std::string_view> lines;
      lines.reserve(preview.addOrder.size());
      for (int i : preview.addOrder) {
        const ImportRow& row = preview.rows[static_cast<std::size_t>(i)];
        if (adds(row)) lines.push_back(row.line);
      }
      change.added.AddAscending(lines);
    }
    const int inserted = glossary.InsertLines(change.added);
    if (inserted != change.added.Count()) {
      // Memory ran out on the way: the change holds what did go in.
      LineBatch added;
      if (inserted > 0)
        for (std::string_view line : change.added.Lines())
          if (glossary.LocateLine(line).found) added.Add(line);
      change.added = std::move(added);
    }
    return change;
  }
  // The first rows that fit, in table order, as a file read keeps them.
  EntryListBuilder builder(glossary);
  for (const ImportRow& row : preview.rows)
    if (adds(row) && builder.Add(row.line) == InsertResult::Full) break;
  builder.Finish(&change.added);
  return change;
}

}  // namespace mirexa
