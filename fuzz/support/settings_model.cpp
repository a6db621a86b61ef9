// The independent reading of the settings file; see settings_model.h.
#include "support/settings_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mirexa::fuzz {

namespace {

// The type number stands in front of each object. Apart from 0, which means no object, any number
// but these four is refused with status -5.
constexpr std::uint16_t FontType = 1050;
constexpr std::uint16_t ListWindowType = 1051;
constexpr std::uint16_t StringViewType = 1052;
constexpr std::uint16_t DocumentType = 10105;
// Documents lie at depth 0, so objects at depths 0 to 15 are read and one at 16 is refused. This
// also bounds the recursion of ReadObject.
constexpr int MaxNesting = 16;
constexpr std::uint8_t FromResource = 0x02;
constexpr std::uint8_t AutoCreate = 0x04;
constexpr std::uint32_t Minimize = 0x20000000;
constexpr std::uint32_t Maximize = 0x01000000;
constexpr std::int16_t DefaultPlacement = -32768;
constexpr std::size_t FontSpecSize = 50;
// The face name takes the last 32 bytes of the font record, 18 to 49.
constexpr std::size_t FaceOffset = 18;
constexpr std::size_t NameFieldSize = 80;
constexpr std::size_t ShortName = 79;
constexpr std::uint8_t LongNameMark = 0xFF;

// Reads numbers and strings front to back and remembers the first error. After an error each read
// still returns a value of the full length, filled with zeros, so callers may index the result
// unchecked; loops must test Ok() to stop early.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Ok() const { return status_ == 0; }
  int Status() const { return status_; }
  int Info() const { return info_; }
  void Error(int status, int info) {
    // The first error wins, since later reads run on zeros and would only report its consequences.
    if (status_ == 0) {
      status_ = status;
      info_ = info;
    }
  }

  std::string Bytes(std::size_t n) {
    if (!Ok()) return std::string(n, '\0');
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n might. A short
    // read takes nothing.
    if (bytes_.size() - pos_ < n) {
      Error(-3, 0);
      return std::string(n, '\0');
    }
    std::string out(bytes_.substr(pos_, n));
    pos_ += n;
    return out;
  }
  std::uint32_t Number(std::size_t n) {
    const std::string b = Bytes(n);
    std::uint32_t value = 0;
    // Low byte comes first, so the loop runs from the last byte down: 1A 04 gives 0x041A, which is
    // 1050.
    for (std::size_t i = n; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(b[i]);
    return value;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() { return Number(4); }
  std::string Str() { return Bytes(U16()); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  int status_ = 0;
  int info_ = 0;
};

struct Font {
  std::string fontSpec;  // 50 bytes
  std::int16_t charWidth = 1;
  std::int16_t charHeight = 1;
};

// One record as read. With FromResource set, the caption, styles, placement and param are absent
// from the file and keep these defaults.
struct Window {
  std::int16_t status = 0;
  std::uint8_t flags = 0;
  std::uint16_t stacking = 0;
  std::string caption;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = DefaultPlacement;
  std::int16_t y = DefaultPlacement;
  std::int16_t w = DefaultPlacement;
  std::int16_t h = DefaultPlacement;
  std::uint32_t param = 0;
  std::uint16_t id = 0;
  bool hasFont = false;
  Font font;
  std::string nameField;  // a document's 80 bytes
};

// Declared ahead because ReadWindow and ReadObject call each other for nested objects.
std::uint16_t ReadObject(Reader& r, int depth, Font* font, Window* window);

// The window object's part and the list window's part of a record.
void ReadWindow(Reader& r, int depth, Window& w) {
  w.status = r.I16();
  w.flags = r.U8();
  w.stacking = r.U16();
  const std::uint16_t children = r.U16();
  // Children are read only to move past them and to catch damage inside them. A child of type 0
  // uses up one of the count and just two bytes.
  for (std::uint16_t i = 0; i < children && r.Ok(); ++i) ReadObject(r, depth + 1, nullptr, nullptr);
  if ((w.flags & FromResource) == 0) {
    w.caption = r.Str();
    w.style = r.U32();
    w.exStyle = r.U32();
    w.x = r.I16();
    w.y = r.I16();
    w.w = r.I16();
    w.h = r.I16();
    w.param = r.U32();
  }
  w.id = r.U16();
  ReadObject(r, depth + 1, nullptr, nullptr);  // scroll helper
  Font font;
  // An object of another known type in this place is no error: it is read and dropped, and
  // WriteDocument then falls back to the default font.
  w.hasFont = ReadObject(r, depth + 1, &font, nullptr) == FontType && r.Ok();
  if (w.hasFont) w.font = font;
  for (int i = 0; i < 4; ++i) r.I16();  // rows and column
}

// Reads one stream object at `depth` (0 for a document of the desktop) and
// returns its type; 0 for none or after an error.
std::uint16_t ReadObject(Reader& r, int depth, Font* font, Window* window) {
  const std::uint16_t type = r.U16();
  // Tested before the depth, so an absent object is fine even at the nesting limit.
  if (!r.Ok() || type == 0) return 0;
  const bool known =
      type == FontType || type == ListWindowType || type == StringViewType || type == DocumentType;
  if (!known || depth >= MaxNesting) {
    r.Error(-5, type);
    return 0;
  }
  if (type == FontType) {
    Font f;
    f.fontSpec = r.Bytes(FontSpecSize);
    f.charWidth = r.I16();
    f.charHeight = r.I16();
    r.U8();
    if (font != nullptr) *font = f;
    return r.Ok() ? type : 0;
  }
  Window w;
  ReadWindow(r, depth, w);
  // Each window type but the plain list window carries this extra object after the common part.
  if (type != ListWindowType) ReadObject(r, depth + 1, nullptr, nullptr);  // owned list
  if (type == DocumentType) w.nameField = r.Bytes(NameFieldSize);
  if (window != nullptr) *window = w;
  return r.Ok() ? type : 0;
}

// Builds the expected file and notes which of its bytes carry nothing. The noted offsets count
// from the start of `bytes`, so one Writer must build the whole file from its header on.
class Writer {
 public:
  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> freeBytes;

  void Number(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  void U8(std::uint8_t v) { Number(v, 1); }
  void U16(std::uint16_t v) { Number(v, 2); }
  void I16(std::int16_t v) { Number(static_cast<std::uint16_t>(v), 2); }
  void U32(std::uint32_t v) { Number(v, 4); }
  void Str(std::string_view s) {
    U16(static_cast<std::uint16_t>(s.size()));
    bytes += s;
  }
  // Takes a half-open range; an empty one is not recorded.
  void Free(std::size_t from, std::size_t to) {
    if (to > from) freeBytes.emplace_back(from, to - from);
  }
};

std::string DefaultFontSpec() {
  std::string fontSpec(FontSpecSize, '\0');
  fontSpec[0] = 10;  // height
  fontSpec[17] = 1;  // fixed pitch
  std::memcpy(&fontSpec[FaceOffset], "Courier", 7);
  return fontSpec;
}

// Raises zero and negative cell sizes to 1.
std::int16_t Cell(std::int16_t value) { return value < 1 ? 1 : value; }

// The name a restored document loads, from its name field and caption.
std::string DocumentName(const Window& w) {
  const auto length = static_cast<std::uint8_t>(w.nameField[0]);
  const std::string stored = w.nameField.substr(1, ShortName);
  if (length == LongNameMark) {
    // The field holds just the first 79 bytes of a long name, and the caption supplies the whole.
    // It is believed only when it is longer than that and starts with the same 79 bytes; otherwise
    // the stored part is the name.
    if (w.caption.size() > ShortName && w.caption.compare(0, ShortName, stored) == 0)
      return w.caption;
    return stored;
  }
  // A length byte from 80 to 254 is cut to 79, the room in the field.
  return stored.substr(0, std::min<std::size_t>(length, ShortName));
}

void WriteDocument(Writer& out, const Window& w, std::uint16_t stacking) {
  const std::string name = DocumentName(w);
  out.U16(DocumentType);
  out.I16(w.status);
  out.U8(static_cast<std::uint8_t>(w.flags | AutoCreate));
  out.U16(stacking);
  out.U16(0);  // child objects are dropped
  if ((w.flags & FromResource) == 0) {
    out.Str(name);  // the caption is the document's name
    // At most one of the two state bits is written; with both set, Minimize wins.
    std::uint32_t style = w.style & ~(Minimize | Maximize);
    if (w.style & Minimize)
      style |= Minimize;
    else if (w.style & Maximize)
      style |= Maximize;
    out.U32(style);
    out.U32(w.exStyle);
    // The fake platform's screen window takes the stored placement, or its
    // own where the record asks for a default one.
    const bool placed = w.x != DefaultPlacement;
    // x alone decides: when it asks for the default, stored values of y, w and h are ignored too.
    out.I16(placed ? w.x : 10);
    out.I16(placed ? w.y : 20);
    out.I16(placed ? w.w : 300);
    out.I16(placed ? w.h : 200);
    out.U32(w.param);
  }
  out.U16(w.id);
  out.U16(0);  // scroll helper
  out.U16(FontType);
  std::string fontSpec = w.hasFont ? w.font.fontSpec : DefaultFontSpec();
  // Forcing a NUL into the last byte means the search below always finds one.
  fontSpec[FontSpecSize - 1] = '\0';
  const std::size_t face = out.bytes.size() + FaceOffset;
  out.bytes += fontSpec;
  const std::size_t nul = fontSpec.find('\0', FaceOffset);
  // With "Courier" in bytes 18 to 24 the NUL is byte 25, and the 24 bytes from 26 to 49 are free.
  // A NUL in byte 49 leaves none.
  out.Free(face + (nul - FaceOffset) + 1, face + (FontSpecSize - FaceOffset));
  out.I16(w.hasFont ? Cell(w.font.charWidth) : 1);
  out.I16(w.hasFont ? Cell(w.font.charHeight) : 1);
  out.U8(0);
  out.I16(0);   // top row
  out.I16(0);   // current row
  out.I16(-1);  // last row
  out.I16(0);   // left column
  out.U16(0);   // owned list
  // A name of 5 bytes gives length 5, the name and 74 free zeros. One of 100 bytes gives the mark,
  // its first 79 bytes and nothing free; the rest survives only in the caption.
  const bool longName = name.size() > ShortName;
  const std::size_t stored = std::min(name.size(), ShortName);
  const std::size_t field = out.bytes.size();
  out.U8(longName ? LongNameMark : static_cast<std::uint8_t>(stored));
  out.bytes += name.substr(0, stored);
  out.bytes.append(ShortName - stored, '\0');
  out.Free(field + 1 + stored, field + NameFieldSize);
}

}  // namespace

// Reads the header, then the documents, then works out which of them get a window, and writes
// those as the program should. Bytes after the last counted document are not looked at.
SettingsVerdict ModelSettings(std::string_view bytes, std::string_view header) {
  SettingsVerdict verdict;
  Reader r(bytes);
  const std::string stored = r.Str();
  Writer out;
  out.Str(header);
  // A header cut short is not taken for a foreign one: Ok() is false, the reads below yield zeros,
  // and the file is refused with -3.
  if (r.Ok() && (stored.empty() || stored != header)) {
    // Another program's or version's file: nothing is restored.
    out.U16(0);
    verdict.accepted = true;
    verdict.saved = std::move(out.bytes);
    return verdict;
  }

  std::vector<Window> documents;
  const std::uint16_t count = r.U16();
  for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
    Window w;
    const std::uint16_t type = ReadObject(r, 0, nullptr, &w);
    // An entry of type 0 uses up one of the count but adds no document.
    if (!r.Ok() || type == 0) continue;
    if (type != DocumentType)
      r.Error(-5, type);
    else
      documents.push_back(std::move(w));
  }
  // One error refuses the whole file, including documents already read in full.
  if (!r.Ok()) {
    verdict.status = r.Status();
    verdict.info = r.Info();
    return verdict;
  }

  // Screen windows are made by stacking number from 1 up while the numbers
  // run on, then for the documents numbered 0; a document without the
  // create flag gets none. Only documents with a screen window stay.
  std::vector<int> rank(documents.size(), 0);
  int made = 0;
  // Stacking numbers 2, 0, 1, 1, 4 get ranks 2, 3, 1, none, none: the second 1 is never found, and
  // the missing 3 ends the run before 4. A document without the create flag keeps the run going
  // but takes no rank, so later ranks close up. The counter is 32 bits wide because a 16-bit one
  // could not pass 0xFFFF.
  for (std::uint32_t number = 1; number <= 0xFFFF; ++number) {
    auto it = std::find_if(documents.begin(), documents.end(),
                           [number](const Window& w) { return w.stacking == number; });
    if (it == documents.end()) break;
    if (it->flags & AutoCreate) rank[static_cast<std::size_t>(it - documents.begin())] = ++made;
  }
  for (std::size_t i = 0; i < documents.size(); ++i)
    if (documents[i].stacking == 0 && (documents[i].flags & AutoCreate)) rank[i] = ++made;

  out.U16(static_cast<std::uint16_t>(made));
  // Documents keep their order in the file; only the stacking number changes, to the new rank.
  for (std::size_t i = 0; i < documents.size(); ++i)
    if (rank[i] != 0) WriteDocument(out, documents[i], static_cast<std::uint16_t>(rank[i]));
  verdict.accepted = true;
  verdict.documents = made;
  verdict.saved = std::move(out.bytes);
  verdict.freeBytes = std::move(out.freeBytes);
  return verdict;
}

bool MatchesSaved(const SettingsVerdict& verdict, std::string_view actual) {
  // Equal sizes make the free offsets, which were taken from `saved`, valid in `actual` as well.
  if (actual.size() != verdict.saved.size()) return false;
  std::string expected = verdict.saved;
  std::string got(actual);
  // Free bytes are zeroed in both copies, so whatever the program left there compares equal.
  for (const auto& [offset, length] : verdict.freeBytes) {
    std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), length, '\0');
    std::fill_n(got.begin() + static_cast<std::ptrdiff_t>(offset), length, '\0');
  }
  return expected == got;
}

}  // namespace mirexa::fuzz
