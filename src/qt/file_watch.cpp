// The watch over the documents' files.
#include "qt/file_watch.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace mirexa {

// Turns bursts of change signals from Qt's watcher into one call of settled_. Both signals lead to
// Noticed, which restarts the single-shot timer; its timeout runs Settle, which puts lost paths
// back under watch and then calls the function. files_ and folders_ hold what is wanted and
// watcher_ what is really watched: Watch replaces the lists and takes off what has left them, and
// WatchAgain adds what the watcher lacks.
FileWatch::FileWatch(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Settle(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Noticed(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Noticed(); });
}

void FileWatch::Watch(std::span<const std::string> paths) {
  QStringList files;
  QStringList folders;
  for (const std::string& path : paths) {
    const QString name =
        QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    files.append(name);
    const QString folder = QFileInfo(name).absolutePath();
    if (!folders.contains(folder)) folders.append(folder);
  }
  files_ = files;
  folders_ = folders;
  QStringList gone;
  for (const QString& watched : watcher_.files())
    if (!files_.contains(watched)) gone.append(watched);
  for (const QString& watched : watcher_.directories())
    if (!folders_.contains(watched)) gone.append(watched);
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  WatchAgain();
}

void FileWatch::WatchAgain() {
  QStringList add;
  const QStringList files = watcher_.files();
  const QStringList folders = watcher_.directories();
  for (const QString& file : files_)
    if (!files.contains(file) && QFileInfo::exists(file)) add.append(file);
  for (const QString& folder : folders_)
    if (!folders.contains(folder) && QFileInfo(folder).isDir()) add.append(folder);
  if (!add.isEmpty()) watcher_.addPaths(add);
}

void FileWatch::Noticed() {
  if (!pending_) {
    pending_ = true;
    first_.start();
  }
  const qint64 left = LongestWaitMilliseconds - first_.elapsed();
  // Just after the first change left is 800 and the wait is 300. At 650 ms left is 150, so the
  // wait is 150. Past 800 ms left is negative and becomes 0, which fires once the event loop runs.
  timer_.start(static_cast<int>(std::clamp<qint64>(left, 0, SettleMilliseconds)));
}

void FileWatch::Settle() {
  // A dialog may be in the middle of a command on a document.
  if (QApplication::activeModalWidget() != nullptr) {
    timer_.start(SettleMilliseconds);
    return;
  }
  pending_ = false;
  WatchAgain();
  if (settled_) settled_();
}

}  // namespace mirexa
