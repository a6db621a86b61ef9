// The drawing services that the list view paints through.
//
// A PaintContext lives for one paint of one window: the platform makes it,
// passes it to ScrollListWindow::Paint and drops it afterwards. It mirrors the
// few device-context calls that list painting needs: font creation and
// selection, text and background colours, the extent of a text and TextOut.
// The Qt layer implements it over a QPainter; tests record every call.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mirexa {

// The classic 50-byte LOGFONT record, kept as data and written to the
// settings file byte for byte.
struct LogFont {
  std::int16_t height = 0;
  std::int16_t width = 0;
  std::int16_t escapement = 0;
  std::int16_t orientation = 0;
  std::int16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::array<char, 32> faceName{};  // NUL-terminated

  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// A colour as 0x00BBGGRR, like a COLORREF.
using ColourRef = std::uint32_t;

// Handle of a font made by a context; 0 is no font.
using FontHandle = int;

struct TextExtent {
  int width = 0;
  int height = 0;
};

// The client area: right and bottom edges in pixels (left and top are 0).
struct ClientRect {
  int right = 0;
  int bottom = 0;
};

class PaintContext {
 public:
  virtual ~PaintContext() = default;

  virtual ClientRect GetClientRect() const = 0;
  // Creates a font from the record; 0 when it cannot be created.
  virtual FontHandle CreateFontIndirect(const LogFont& record) = 0;
  // Selects a font and returns the one that was selected before (the
  // context's own font has a handle of its own, never 0). Selecting 0 does
  // nothing and returns 0.
  virtual FontHandle SelectObject(FontHandle font) = 0;
  // Deletes a font made by CreateFontIndirect that is no longer selected.
  virtual void DeleteObject(FontHandle font) = 0;
  virtual ColourRef GetTextColor() const = 0;
  virtual ColourRef GetBkColor() const = 0;
  virtual void SetTextColor(ColourRef colour) = 0;
  virtual void SetBkColor(ColourRef colour) = 0;
  // The cell of `text` in the selected font.
  virtual TextExtent GetTextExtent(std::string_view text) const = 0;
  // Draws the bytes opaque (background colour behind them) at x, y.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Draws the focus frame of a row (a dotted rectangle inside the band of
  // `width` by `height` pixels at x, y) in the text colour. A context that
  // cannot draw one draws nothing.
  virtual void DrawFocusFrame(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
};

}  // namespace mirexa
