// The QPainter paint context of list windows.
#include "platform/qt/qt_paint_context.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/qt/qt_text.h"

namespace mirexa {

namespace {

// Heights outside 1 ... 200 pixels come only from a damaged settings file;
// a height of 0 (the record's "don't care") takes the list's usual 10.
constexpr int kDefaultPixelSize = 10;
constexpr int kMaxPixelSize = 200;

int PixelSizeOf(const LogFont& spec) {
  int size = std::abs(static_cast<int>(spec.height));
  if (size == 0) size = kDefaultPixelSize;
  return std::min(size, kMaxPixelSize);
}

QString FaceOf(const LogFont& spec) {
  const auto length = static_cast<qsizetype>(strnlen(spec.faceName.data(), spec.faceName.size()));
  return QString::fromLatin1(spec.faceName.data(), length).trimmed();
}

void ApplyAttributes(QFont& font, const LogFont& spec) {
  font.setPixelSize(PixelSizeOf(spec));
  if (spec.weight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(spec.weight, 1, 1000)));
  font.setItalic(spec.italic != 0);
  font.setUnderline(spec.underline != 0);
  font.setStrikeOut(spec.strikeOut != 0);
  font.setKerning(false);
}

QFont Resolve(const LogFont& spec) {
  const QString face = FaceOf(spec);
  std::optional<QFont> named;
  if (!face.isEmpty()) {
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ApplyAttributes(font, spec);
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
  ApplyAttributes(fixed, spec);
  if (QFontInfo(fixed).fixedPitch()) return fixed;
  for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Monospace"}) {
    QFont font{QString::fromLatin1(family)};
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ApplyAttributes(font, spec);
    if (QFontInfo(font).fixedPitch()) return font;
  }
  return named ? *named : fixed;
}

}  // namespace

QFont QtPaintContext::FontFromLogFont(const LogFont& spec) {
  // Every paint creates its font anew from the same record: keep the last
  // resolution, since looking faces up is by far the dearest part.
  static std::optional<std::pair<LogFont, QFont>> last;
  if (!last || !(last->first == spec)) last.emplace(spec, Resolve(spec));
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
      textColour_(ToColourRef(palette.color(QPalette::Active, QPalette::Text))),
      backColour_(ToColourRef(palette.color(QPalette::Active, QPalette::Base))) {
  fonts_.emplace(OwnFont, painter.font());
}

QtPaintContext::~QtPaintContext() = default;

ClientRect QtPaintContext::GetClientRect() const {
  return ClientRect{clientSize_.width(), clientSize_.height()};
}

FontHandle QtPaintContext::CreateFontIndirect(const LogFont& spec) {
  const FontHandle handle = nextHandle_++;
  fonts_.emplace(handle, FontFromLogFont(spec));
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
  const QFont& qfont = fonts_.at(font);
  painter_.setFont(qfont);
  metrics_ = QFontMetrics(qfont, painter_.device());
}

TextExtent QtPaintContext::GetTextExtent(std::string_view text) const {
  return TextExtent{metrics_.horizontalAdvance(DisplayText(text)), metrics_.height()};
}

void QtPaintContext::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  if (deferred_) {
    held_.push_back({x, y, DisplayText(text), painter_.font(), textColour_, backColour_});
    return;
  }
  Draw(x, y, DisplayText(text), metrics_, textColour_, backColour_);
}

void QtPaintContext::Draw(int x, int y, const QString& shown, const QFontMetrics& metrics,
                          ColourRef text, ColourRef back) {
  const int width = metrics.horizontalAdvance(shown);
  const QRect cell(x, y, width, metrics.height());
  painter_.fillRect(cell, ToQColor(back));
  drawn_ |= cell;
  painter_.setPen(ToQColor(text));
  painter_.drawText(QPoint(x, y + metrics.ascent()), shown);
}

void QtPaintContext::Defer() { deferred_ = true; }

void QtPaintContext::Flush() {
  deferred_ = false;
  if (held_.empty()) return;
  const QFont current = painter_.font();
  std::optional<QFontMetrics> metrics;
  for (const HeldText& held : held_) {
    if (!metrics || painter_.font() != held.font) {
      painter_.setFont(held.font);
      metrics.emplace(held.font, painter_.device());
    }
    Draw(held.x, held.y, held.text, *metrics, held.textColour, held.backColour);
  }
  held_.clear();
  painter_.setFont(current);
}

}  // namespace mirexa
