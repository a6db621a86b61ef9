// The watch over the open documents' files: Qt's file system watcher
// (inotify) on each file and on the folder it is in, so that a file that
// another program replaces by a rename is seen as well as one written in
// place or appended to. Every change restarts a wait of 300 ms; once the
// changes have settled (and at most 800 ms after the first one, so that a
// file written without a pause is still followed within a second) the
// watch calls its function, which has the documents look at their files.
// What a change means is decided there, not here. While a modal dialog or
// box runs, the call waits until it has gone.
#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace mirexa {

class FileWatch : public QObject {
 public:
  explicit FileWatch(QObject* parent = nullptr);

  // Watches these files (bytes, as the system names them) and their folders
  // instead of the ones before.
  void Watch(std::span<const std::string> paths);
  // What the watch calls once changes have settled.
  void SetSettled(std::function<void()> settled) { settled_ = std::move(settled); }

  static constexpr int SettleMilliseconds = 300;
  static constexpr int LongestWaitMilliseconds = 800;

 private:
  void Noticed();
  void Settle();
  // Watches every file and folder of the list that exists and is not
  // watched: a file replaced by a rename is a new one to watch.
  void WatchAgain();

  QFileSystemWatcher watcher_;
  QTimer timer_;
  QElapsedTimer first_;
  bool pending_ = false;
  QStringList files_;
  QStringList folders_;
  std::function<void()> settled_;
};

}  // namespace mirexa
