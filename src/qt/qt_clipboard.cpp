// The platform's clipboard over QClipboard.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "qt/qt_platform.h"

namespace mirexa {

namespace {

QString OwnType() {
  return QString::fromLatin1(EntryLinesMimeType.data(),
                             static_cast<qsizetype>(EntryLinesMimeType.size()));
}

QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool QtPlatform::SetClipboard(std::string_view lines, std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  data->setData(OwnType(), Bytes(lines));
  data->setText(QString::fromUtf8(Bytes(text)));
  // The clipboard takes the data over.
  clipboard->setMimeData(data, QClipboard::Clipboard);
  clipboardReadable_ = -1;
  return clipboard->ownsClipboard() || clipboard->mimeData() == data;
}

bool QtPlatform::ClipboardReadable() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  if (clipboardWatcher_ == nullptr) {
    clipboardWatcher_ = std::make_unique<QObject>();
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboardWatcher_.get(),
                     [this] { clipboardReadable_ = -1; });
  }
  if (clipboardReadable_ < 0) {
    // Asking another program for its formats takes a round trip, so it is
    // done once per change of the content, not in every idle pass.
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    const bool readable = data != nullptr && (data->hasFormat(OwnType()) ||
                                              (data->hasText() && !data->text().isEmpty()));
    clipboardReadable_ = readable ? 1 : 0;
  }
  return clipboardReadable_ == 1;
}

ClipboardContent QtPlatform::ReadClipboard() const {
  ClipboardContent content;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data =
      clipboard != nullptr ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  if (data == nullptr) return content;
  if (data->hasFormat(OwnType())) {
    const QByteArray lines = data->data(OwnType());
    content.hasLines = true;
    content.lines.assign(lines.constData(), static_cast<std::size_t>(lines.size()));
  }
  if (data->hasText()) {
    // The text's own bytes where the clipboard offers them, so that import
    // tells UTF-8 from Windows-1252 itself; else Qt's decoded text.
    QByteArray bytes = data->data(QStringLiteral("text/plain"));
    if (bytes.isEmpty()) bytes = data->text().toUtf8();
    content.hasText = !bytes.isEmpty();
    content.text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return content;
}

}  // namespace mirexa
