// The QPainter paint context of list windows.
#include "qt/qt_paint_context.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "qt/qt_text.h"

namespace mirexa {

namespace {

// Heights outside 1 ... 200 pixels come only from a damaged settings file;
// a height of 0 (the record's "don't care") takes the list's usual 10.
constexpr int kDefaultLineHeight = 10;
constexpr int kMaxLineHeight = 200;

// The record's height in pixels, bounded: the cell's height when positive,
// the em (a character height, as LOGFONT has it) when negative.
int RecordSize(const LogFont& record) {
  int height = std::abs(static_cast<int>(record.height));
  if (height == 0) height = kDefaultLineHeight;
  return std::min(height, kMaxLineHeight);
}

QString FaceOf(const LogFont& record) {
  const auto length =
      static_cast<qsizetype>(strnlen(record.faceName.data(), record.faceName.size()));
  return QString::fromLatin1(record.faceName.data(), length).trimmed();
}

void ApplyAttributes(QFont& font, const LogFont& record) {
  font.setPixelSize(RecordSize(record));
  if (record.weight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(record.weight, 1, 1000)));
  font.setItalic(record.italic != 0);
  font.setUnderline(record.underline != 0);
  font.setStrikeOut(record.strikeOut != 0);
  font.setKerning(false);
}

// The face for a record: the named one when installed, else a fixed-pitch
// face of the desktop; sized with the record's height as its em for now.
QFont ResolveFace(const LogFont& record) {
  const QString face = FaceOf(record);
  std::optional<QFont> named;
  if (!face.isEmpty()) {
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ApplyAttributes(font, record);
    const QFontInfo info(font);
    // The face itself is installed: use it as the record names it.
    if (info.family().compare(face, Qt::CaseInsensitive) == 0) return font;
    // A substitute that the desktop offers for it will do if it is fixed.
    if (info.fixedPitch()) return font;
    named = font;
  }
  // The desktop's fixed-pitch font, then faces known to be fixed: the
  // desktop font has been seen to resolve to a proportional face.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  ApplyAttributes(fixed, record);
  if (QFontInfo(fixed).fixedPitch()) return fixed;
  for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Monospace"}) {
    QFont font{QString::fromLatin1(family)};
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ApplyAttributes(font, record);
    if (QFontInfo(font).fixedPitch()) return font;
  }
  return named ? *named : fixed;
}

int LineHeightAt(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  return QFontMetrics(font).height();
}

// The record's height is the height of the whole cell, ascent plus descent
// (what GetTextExtent measured on the classic system), not the em: a face's
// line is some 20 to 30 per cent taller than its em. The largest pixel size
// whose line fits is taken; line heights grow in steps, so the line may come
// out a pixel short of the cell, which the context then pads.
void SizeToLineHeight(QFont& font, int target) {
  const int first = LineHeightAt(font, target);
  int size = first > target ? std::max(1, target * target / first) : target;
  while (size > 1 && LineHeightAt(font, size) > target) --size;
  while (size < kMaxLineHeight && LineHeightAt(font, size + 1) <= target) ++size;
  font.setPixelSize(size);
}

// Rows are laid out in whole cells, but a face's advance at most pixel sizes
// is fractional (6.6 pixels, say): a row of 80 characters would then come
// out some 30 pixels short of 80 cells. Letter spacing rounds every advance
// to the nearest whole pixel.
void RoundAdvance(QFont& font) {
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
  const qreal whole = std::max<qreal>(1, std::round(advance));
  if (whole != advance) font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
}

QFont Resolve(const LogFont& record) {
  QFont font = ResolveFace(record);
  if (record.height >= 0) SizeToLineHeight(font, RecordSize(record));
  RoundAdvance(font);
  return font;
}

}  // namespace

int QtPaintContext::CellHeightOf(const LogFont& record) {
  if (record.height >= 0) return RecordSize(record);
  return std::max(1, QFontMetrics(FontFromLogFont(record)).height());
}

QFont QtPaintContext::FontFromLogFont(const LogFont& record) {
  // Every paint creates its font anew from the same record: keep the last
  // resolution, since looking faces up is by far the dearest part.
  static std::optional<std::pair<LogFont, QFont>> last;
  if (!last || !(last->first == record)) last.emplace(record, Resolve(record));
  return last->second;
}

ColourRef QtPaintContext::ToColourRef(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return static_cast<ColourRef>(rgb.red()) | (static_cast<ColourRef>(rgb.green()) << 8) |
         (static_cast<ColourRef>(rgb.blue()) << 16);
}

QColor QtPaintContext::ToQColor(ColourRef colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

QtPaintContext::QtPaintContext(QPainter& painter, QSize clientSize, const QPalette& palette)
    : painter_(painter),
      clientSize_(clientSize),
      metrics_(painter.font(), painter.device()),
      cellHeight_(metrics_.height()),
      textColour_(ToColourRef(palette.color(QPalette::Active, QPalette::Text))),
      backColour_(ToColourRef(palette.color(QPalette::Active, QPalette::Base))) {
  fonts_.emplace(OwnFont, CellFont{painter.font(), cellHeight_});
}

QtPaintContext::~QtPaintContext() = default;

ClientRect QtPaintContext::GetClientRect() const {
  return ClientRect{clientSize_.width(), clientSize_.height()};
}

FontHandle QtPaintContext::CreateFontIndirect(const LogFont& record) {
  const FontHandle handle = nextHandle_++;
  fonts_.emplace(handle, CellFont{FontFromLogFont(record), CellHeightOf(record)});
  return handle;
}

FontHandle QtPaintContext::SelectObject(FontHandle font) {
  if (font == 0 || fonts_.find(font) == fonts_.end()) return 0;
  const FontHandle previous = selected_;
  UseFont(font);
  return previous;
}

void QtPaintContext::DeleteObject(FontHandle font) {
  // The own font and the selected one stay, as a device context keeps them.
  if (font == OwnFont || font == selected_) return;
  fonts_.erase(font);
}

void QtPaintContext::UseFont(FontHandle font) {
  selected_ = font;
  const CellFont& cell = fonts_.at(font);
  painter_.setFont(cell.font);
  metrics_ = QFontMetrics(cell.font, painter_.device());
  cellHeight_ = cell.cellHeight;
}

TextExtent QtPaintContext::GetTextExtent(std::string_view text) const {
  return TextExtent{metrics_.horizontalAdvance(DisplayText(text)), cellHeight_};
}

void QtPaintContext::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  if (deferred_) {
    held_.push_back(
        {x, y, DisplayText(text), painter_.font(), cellHeight_, textColour_, backColour_});
    return;
  }
  Draw(x, y, DisplayText(text), metrics_, cellHeight_, textColour_, backColour_);
}

void QtPaintContext::Draw(int x, int y, const QString& shown, const QFontMetrics& metrics,
                          int cellHeight, ColourRef text, ColourRef back) {
  // The row's band: a text outside the painted region would leave no pixel.
  if (limited_ && !exposed_.intersects(QRect(x, y, clientSize_.width() - x + 1, cellHeight)))
    return;
  // Trailing blanks show nothing but the background the cell is filled with;
  // their width is their advances added to the rest's, as the layout of the
  // whole text adds them (fixed steps, no kerning).
  qsizetype inked = shown.size();
  const QFont& font = painter_.font();
  if (!font.underline() && !font.strikeOut() && !font.overline()) {
    while (inked > 0 && shown.at(inked - 1) == QLatin1Char(' ')) --inked;
  }
  int width = 0;
  const QString ink = inked == shown.size() ? shown : shown.left(inked);
  if (inked == shown.size()) {
    width = metrics.horizontalAdvance(shown);
  } else {
    const QFontMetricsF exact(font, painter_.device());
    const qreal blanks = exact.horizontalAdvance(QStringLiteral(" ")) * qreal(shown.size() - inked);
    width = qRound((inked > 0 ? exact.horizontalAdvance(ink) : 0) + blanks);
  }
  const QRect cell(x, y, width, cellHeight);
  painter_.fillRect(cell, ToQColor(back));
  drawn_ |= cell;
  if (ink.isEmpty()) return;
  painter_.setPen(ToQColor(text));
  // A line a pixel short of the cell sits in its middle; a face whose
  // smallest line is taller than a tiny cell is cut to the cell, so that no
  // row ever paints over its neighbour.
  const int slack = cellHeight - metrics.height();
  const bool clip = slack < 0;
  if (clip) {
    painter_.save();
    painter_.setClipRect(cell, Qt::IntersectClip);
  }
  painter_.drawText(QPoint(x, y + std::max(slack, 0) / 2 + metrics.ascent()), ink);
  if (clip) painter_.restore();
}

void QtPaintContext::DrawFocusFrame(int x, int y, int width, int height) {
  if (deferred_) {
    held_.push_back(
        {x, y, QString(), painter_.font(), height, textColour_, backColour_, true, width});
    return;
  }
  DrawFrame(x, y, width, height, textColour_);
}

void QtPaintContext::DrawFrame(int x, int y, int width, int height, ColourRef colour) {
  if (width < 2 || height < 2) return;
  const QRect band(x, y, width, height);
  if (limited_ && !exposed_.intersects(band)) return;
  painter_.save();
  painter_.setPen(QPen(ToQColor(colour), 1, Qt::DotLine));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(band.adjusted(0, 0, -1, -1));
  painter_.restore();
}

void QtPaintContext::SetExposed(const QRegion& region) {
  exposed_ = region;
  limited_ = true;
}

void QtPaintContext::Defer() { deferred_ = true; }

void QtPaintContext::Flush() {
  deferred_ = false;
  if (held_.empty()) return;
  const QFont current = painter_.font();
  std::optional<QFontMetrics> metrics;
  for (const HeldText& held : held_) {
    if (held.frame) {
      DrawFrame(held.x, held.y, held.width, held.cellHeight, held.textColour);
      continue;
    }
    if (!metrics || painter_.font() != held.font) {
      painter_.setFont(held.font);
      metrics.emplace(held.font, painter_.device());
    }
    Draw(held.x, held.y, held.text, *metrics, held.cellHeight, held.textColour, held.backColour);
  }
  held_.clear();
  painter_.setFont(current);
}

}  // namespace mirexa
