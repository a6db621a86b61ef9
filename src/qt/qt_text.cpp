#include "qt/qt_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include "entry/windows_1252.h"
#include "system/file_name_text.h"

namespace mirexa {

namespace {

constexpr std::string_view ReplacementUtf8 = "\xef\xbf\xbd";
const QChar Ellipsis(0x2026);

QByteArray Bytes(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The bytes that a local file's URL names: its path, percent-decoded. Empty
// for any other URL.
std::string LocalFileBytes(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

QString DisplayText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(QChar(ScreenCharacter(static_cast<unsigned char>(b))));
  return text;
}

std::string TextToBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    // Typed text holds no control characters: those become '?' as well.
    const int byte = UnicodeToWindows1252(c.unicode());
    const bool printable = byte >= 0x20 && byte != 0x7F;
    bytes.push_back(printable ? static_cast<char>(byte) : '?');
  }
  return bytes;
}

QString FileNameText(std::string_view bytes) {
  return QString::fromUtf8(Bytes(ShownFileName(bytes)));
}

QString MessageText(std::string_view text) { return QString::fromUtf8(Bytes(text)); }

std::string ChosenPathBytes(const QString& chosen, const QList<QUrl>& urls, std::string_view preset,
                            FileOps& files) {
  // A dialog that kept the bytes in its URL has the answer.
  if (!urls.isEmpty()) {
    const std::string bytes = LocalFileBytes(urls.front());
    if (!bytes.empty() && bytes.find(ReplacementUtf8) == std::string::npos) return bytes;
  }
  // The text's own bytes, or those of the names it shows.
  const std::string shown = QDir::toNativeSeparators(chosen).toUtf8().toStdString();
  return ShownPathBytes(shown, preset, files);
}

QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  // The name is what follows the last separator; the folders before it give
  // way first, from their middle.
  const qsizetype slash = caption.lastIndexOf(u'/');
  if (slash < 0) return metrics.elidedText(caption, Qt::ElideMiddle, width);
  const QString tail = Ellipsis + caption.mid(slash);  // "…/name"
  if (metrics.horizontalAdvance(tail) > width) {
    // Only the name, itself shortened in the middle where it must be.
    const int room = width - metrics.horizontalAdvance(Ellipsis);
    return Ellipsis + metrics.elidedText(caption.mid(slash + 1), Qt::ElideMiddle, qMax(room, 0));
  }
  // As much of the start of the path as fits before "…/name": the longest
  // prefix that fits, found by halving.
  const int room = width - metrics.horizontalAdvance(tail);
  qsizetype fits = 0;
  qsizetype tooLong = slash + 1;
  while (tooLong - fits > 1) {
    const qsizetype middle = (fits + tooLong) / 2;
    if (metrics.horizontalAdvance(caption.left(middle)) <= room)
      fits = middle;
    else
      tooLong = middle;
  }
  if (fits > 0 && caption.at(fits - 1).isHighSurrogate()) --fits;
  return caption.left(fits) + tail;
}

QString WindowListCaption(const QString& caption, const QWidget& menu) {
  const QFontMetrics metrics(menu.font());
  int width = 60 * metrics.averageCharWidth();
  if (const QScreen* screen = menu.screen())
    width = qMin(width, screen->availableGeometry().width() / 2);
  QString text = ElidedCaption(caption, metrics, width);
  text.replace(u'&', QStringLiteral("&&"));
  return text;
}

}  // namespace mirexa
