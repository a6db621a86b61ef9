// The paint context of a list window's paint, over a QPainter.
//
// Fonts made by CreateFontIndirect live in the context under small integer
// handles; the painter's font at construction is the context's own font and
// has handle 1. A font made from a record measures and draws a cell exactly
// the record's height tall, whatever the face's own line. Colours are kept as 0x00BBGGRR; the
// initial text and background colours are the palette's Text and Base. TextOut draws opaque: the
// text's cell is filled with the background colour first.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <map>
#include <vector>

#include "platform/paint_context.h"

class QPainter;

namespace mirexa {

class QtPaintContext : public PaintContext {
 public:
  // Paints with `painter` (which stays owned by the caller and must outlive
  // the context) over a client area of `clientSize` pixels.
  QtPaintContext(QPainter& painter, QSize clientSize, const QPalette& palette);
  ~QtPaintContext() override;

  QtPaintContext(const QtPaintContext&) = delete;
  QtPaintContext& operator=(const QtPaintContext&) = delete;

  ClientRect GetClientRect() const override;
  FontHandle CreateFontIndirect(const LogFont& record) override;
  FontHandle SelectObject(FontHandle font) override;
  void DeleteObject(FontHandle font) override;
  ColourRef GetTextColor() const override { return textColour_; }
  ColourRef GetBkColor() const override { return backColour_; }
  void SetTextColor(ColourRef colour) override { textColour_ = colour; }
  void SetBkColor(ColourRef colour) override { backColour_ = colour; }
  TextExtent GetTextExtent(std::string_view text) const override;
  void TextOut(int x, int y, std::string_view text) override;
  // A dotted frame one pixel inside the band, in the text colour.
  void DrawFocusFrame(int x, int y, int width, int height) override;

  // The handle of the font the context started with.
  static constexpr FontHandle OwnFont = 1;

  // The font for a LOGFONT record: the named face when installed, else a
  // fixed-pitch face of the desktop, at the largest pixel size whose line
  // height (QFontMetrics::height, ascent plus descent) is at most the
  // record's height. A negative height is the em instead, as in LOGFONT.
  static QFont FontFromLogFont(const LogFont& record);
  // The cell height in pixels that a record gives: its height (0 as 10, at
  // most 200), or for a negative height the line of the font of that em.
  static int CellHeightOf(const LogFont& record);
  static ColourRef ToColourRef(const QColor& colour);
  static QColor ToQColor(ColourRef colour);

  // The handle of the selected font and the number of fonts made and not yet
  // deleted (the own font not counted).
  FontHandle SelectedFont() const { return selected_; }
  int LiveFonts() const { return static_cast<int>(fonts_.size()) - 1; }
  // The bounding rectangle of everything TextOut has drawn so far.
  QRect DrawnBounds() const { return drawn_; }

  // From here on TextOut only notes what it would draw; Flush draws it all,
  // in order, and a context that is never flushed draws nothing. Measuring
  // (GetTextExtent) is not affected.
  void Defer();
  void Flush();

  // The region that the paint can change (the paint event's): a TextOut whose
  // row band lies outside it is not drawn, since clipping would drop all of
  // it. Without a call, everything is drawn.
  void SetExposed(const QRegion& region);

 private:
  // A font of the context and the height of its cell.
  struct CellFont {
    QFont font;
    int cellHeight;
  };

  // One held-back TextOut with the font and colours it had.
  struct HeldText {
    int x;
    int y;
    QString text;
    QFont font;
    int cellHeight;
    ColourRef textColour;
    ColourRef backColour;
    // A focus frame of the text's cell (x, y, width in cellHeight's place
    // of the text) rather than a text.
    bool frame = false;
    int width = 0;
  };

  void UseFont(FontHandle font);
  void DrawFrame(int x, int y, int width, int height, ColourRef colour);
  void Draw(int x, int y, const QString& shown, const QFontMetrics& metrics, int cellHeight,
            ColourRef text, ColourRef back);

  QPainter& painter_;
  QSize clientSize_;
  std::map<FontHandle, CellFont> fonts_;
  FontHandle selected_ = OwnFont;
  FontHandle nextHandle_ = OwnFont + 1;
  QFontMetrics metrics_;
  int cellHeight_;
  ColourRef textColour_;
  ColourRef backColour_;
  QRect drawn_;
  QRegion exposed_;
  bool limited_ = false;
  bool deferred_ = false;
  std::vector<HeldText> held_;
};

}  // namespace mirexa
