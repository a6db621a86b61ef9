// The platform's clipboard over QClipboard.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>
#include <utility>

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

// The entry lines, and their text made on the first request for it.
class EntryLinesData : public QMimeData {
 public:
  EntryLinesData(std::string_view lines, std::function<std::string()> text)
      : text_(std::move(text)) {
    setData(OwnType(), Bytes(lines));
  }

  bool hasFormat(const QString& type) const override {
    return type == OwnType() || type == QLatin1String("text/plain") || QMimeData::hasFormat(type);
  }
  QStringList formats() const override {
    return {OwnType(), QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType wanted) const override {
    if (type == QLatin1String("text/plain") || type == QLatin1String("text/plain;charset=utf-8")) {
      if (!made_) {
        made_ = true;
        const std::string text = text_ ? text_() : std::string();
        utf8_ = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
      }
      if (wanted.id() == QMetaType::QString) return QString::fromUtf8(utf8_);
      return utf8_;
    }
    return QMimeData::retrieveData(type, wanted);
  }

 private:
  std::function<std::string()> text_;
  mutable bool made_ = false;
  mutable QByteArray utf8_;
};

}  // namespace

bool QtPlatform::SetClipboard(std::string_view lines, std::function<std::string()> text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new EntryLinesData(lines, std::move(text));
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
