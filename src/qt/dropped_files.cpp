// Dropped URLs to file names.
#include "qt/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace mirexa {

std::vector<std::string> DroppedFileNames(const QMimeData& data) {
  std::vector<std::string> names;
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    const QString host = url.host();
    if (!host.isEmpty() && host != u"localhost") continue;
    // The path still percent-encoded is plain ASCII; decoding it gives the
    // name's own bytes, also those that are not UTF-8.
    const QByteArray name =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!name.isEmpty()) names.emplace_back(name.constData(), static_cast<size_t>(name.size()));
  }
  return names;
}

}  // namespace mirexa
