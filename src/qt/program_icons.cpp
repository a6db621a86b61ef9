// The program's icons: pixels drawn at build time, the SVG for the rest.
#include "qt/program_icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <optional>
#include <utility>

namespace mirexa {

namespace {

// Stands in for the SVG icon engine, whose pixels it holds for the sizes
// drawn ahead in the normal mode; for everything else it asks that engine,
// made the first time it is needed. Its answers are the SVG engine's: the
// icons are square, so a size's actual size is its largest square, and the
// available sizes are none (a scalable icon's).
class PrerenderedIconEngine : public QIconEngine {
 public:
  PrerenderedIconEngine(std::span<const PrerenderedIcon> drawn, QString svgFile)
      : drawn_(drawn), svgFile_(std::move(svgFile)) {}

  QIconEngine* clone() const override { return new PrerenderedIconEngine(drawn_, svgFile_); }

  QString key() const override { return QStringLiteral("mirexa-prerendered"); }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return side > 0 ? QSize(side, side) : QSize();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (const PrerenderedIcon* icon = Drawn(size, mode, state)) {
      // Made anew each time, as small as the caller keeps it: the window
      // manager's sizes are asked for once, and copying a title bar's icon
      // costs next to nothing beside drawing it.
      const QImage image(reinterpret_cast<const uchar*>(icon->pixels), icon->side, icon->side,
                         icon->side * 4, QImage::Format_ARGB32_Premultiplied);
      return QPixmap::fromImage(image);
    }
    // The SVG engine's own answer at a device pixel ratio of 1 is what it
    // gives this engine's caller.
    return Svg().pixmap(size, 1.0, mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // As the SVG engine paints: its pixmap at the device's pixels.
    QSize pixels = rect.size();
    if (painter->device() != nullptr) pixels *= painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(pixels, mode, state));
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }

  bool isNull() override { return false; }

 private:
  const PrerenderedIcon* Drawn(const QSize& size, QIcon::Mode mode, QIcon::State state) const {
    if (mode != QIcon::Normal || state != QIcon::Off || size.width() != size.height())
      return nullptr;
    for (const PrerenderedIcon& icon : drawn_)
      if (icon.side == size.width()) return &icon;
    return nullptr;
  }

  QIcon& Svg() {
    if (!svg_) svg_.emplace(svgFile_);
    return *svg_;
  }

  std::span<const PrerenderedIcon> drawn_;
  QString svgFile_;
  std::optional<QIcon> svg_;
};

}  // namespace

QIcon PrerenderedSvgIcon(std::span<const PrerenderedIcon> drawn, const QString& svgFile) {
  return QIcon(new PrerenderedIconEngine(drawn, svgFile));
}

QIcon FrameIcon() { return PrerenderedSvgIcon(kFrameIcon, QStringLiteral(":/icons/mirexa.svg")); }

QIcon DocumentIcon() {
  return PrerenderedSvgIcon(kDocumentIcon, QStringLiteral(":/icons/mirexa-document.svg"));
}

}  // namespace mirexa
