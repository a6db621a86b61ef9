// The list window's font: created and selected for one paint, with the
// context's colours saved for the highlight swap and the cell measured.
#include "listview/list_font.h"

#include <algorithm>
#include <cstring>

namespace mirexa {

namespace {

constexpr std::size_t LogFontSize = 50;

// The cell is a divisor everywhere it is used: a context or a file that
// gives 0 or less must not turn into a division by zero.
std::int16_t CellSize(int value) { return static_cast<std::int16_t>(std::clamp(value, 1, 32767)); }

void WriteLogFont(ObjectStream& stream, const LogFont& font) {
  stream.WriteI16(font.height);
  stream.WriteI16(font.width);
  stream.WriteI16(font.escapement);
  stream.WriteI16(font.orientation);
  stream.WriteI16(font.weight);
  stream.WriteU8(font.italic);
  stream.WriteU8(font.underline);
  stream.WriteU8(font.strikeOut);
  stream.WriteU8(font.charSet);
  stream.WriteU8(font.outPrecision);
  stream.WriteU8(font.clipPrecision);
  stream.WriteU8(font.quality);
  stream.WriteU8(font.pitchAndFamily);
  stream.WriteBytes(std::string_view(font.faceName.data(), font.faceName.size()));
}

LogFont ReadLogFont(ObjectStream& stream) {
  LogFont font;
  font.height = stream.ReadI16();
  font.width = stream.ReadI16();
  font.escapement = stream.ReadI16();
  font.orientation = stream.ReadI16();
  font.weight = stream.ReadI16();
  font.italic = stream.ReadU8();
  font.underline = stream.ReadU8();
  font.strikeOut = stream.ReadU8();
  font.charSet = stream.ReadU8();
  font.outPrecision = stream.ReadU8();
  font.clipPrecision = stream.ReadU8();
  font.quality = stream.ReadU8();
  font.pitchAndFamily = stream.ReadU8();
  stream.ReadBytes(font.faceName.data(), font.faceName.size());
  // A damaged record may lack the terminator; the face name is used as a
  // C string.
  font.faceName.back() = '\0';
  return font;
}

}  // namespace

static_assert(sizeof(LogFont::faceName) == 32 && 5 * 2 + 8 + 32 == LogFontSize);

ListFont::ListFont() {
  FontSpec.height = 10;
  FontSpec.pitchAndFamily = 1;  // fixed pitch, family not specified
  std::memcpy(FontSpec.faceName.data(), "Courier", sizeof "Courier");
}

ListFont::ListFont(ObjectStream& stream) {
  FontSpec = ReadLogFont(stream);
  charWidth_ = CellSize(stream.ReadI16());
  charHeight_ = CellSize(stream.ReadI16());
  // The stored flag is always 0; a restored font has no context to be
  // selected into, so a damaged 1 must not make ReleaseFont use one.
  stream.ReadU8();
  selected_ = false;
}

ListFont::~ListFont() { ReleaseFont(); }

void ListFont::Persist(ObjectStream& stream) {
  WriteLogFont(stream, FontSpec);
  stream.WriteI16(charWidth_);
  stream.WriteI16(charHeight_);
  stream.WriteU8(selected_ ? 1 : 0);
}

void ListFont::SelectFont(PaintContext& dc) {
  ReleaseFont();
  paintDC_ = &dc;
  // A font that cannot be created (0) selects nothing: the context's own
  // font then measures and draws.
  previousFont_ = dc.SelectObject(dc.CreateFontIndirect(FontSpec));
  savedTextColor_ = dc.GetTextColor();
  savedBackColor_ = dc.GetBkColor();
  const TextExtent cell = dc.GetTextExtent("0");
  charWidth_ = CellSize(cell.width);
  charHeight_ = CellSize(cell.height);
  selected_ = true;
}

void ListFont::ReleaseFont() {
  if (!selected_) return;
  const FontHandle created = paintDC_->SelectObject(previousFont_);
  if (created != 0) paintDC_->DeleteObject(created);
  selected_ = false;
}

void ListFont::HighlightColors() {
  if (!selected_) return;
  paintDC_->SetTextColor(savedBackColor_);
  paintDC_->SetBkColor(savedTextColor_);
}

void ListFont::NormalColors() {
  if (!selected_) return;
  paintDC_->SetTextColor(savedTextColor_);
  paintDC_->SetBkColor(savedBackColor_);
}

}  // namespace mirexa
