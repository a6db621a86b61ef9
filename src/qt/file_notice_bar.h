// The bar at the bottom of a document window that tells of its file:
// "Changed by another program." with Show changes, Reload and Keep mine
// while the window holds unsaved changes, or that the file is gone, with
// Close. It shows what its document last told it and reports the buttons
// as signals; the list widget passes them on to the document. The buttons
// answer their underlined letters (Alt+C, Alt+L, Alt+K, and Close Alt+O),
// which no menu or command of the program takes.
#pragma once

#include <QWidget>

#include "platform/platform.h"

class QLabel;
class QPushButton;

namespace mirexa {

class FileNoticeBar : public QWidget {
  Q_OBJECT

 public:
  explicit FileNoticeBar(QWidget* parent = nullptr);

  // Shows the notice (hides the bar for FileNotice::None).
  void ShowNotice(FileNotice notice);
  FileNotice Notice() const { return notice_; }

  QLabel* Text() const { return text_; }
  QPushButton* ShowChangesButton() const { return showChanges_; }
  QPushButton* ReloadButton() const { return reload_; }
  QPushButton* KeepMineButton() const { return keepMine_; }

  // The bar's texts, for the tests as for the bar.
  static QString NoticeText(FileNotice notice);

 signals:
  void ShowChangesRequested();
  void ReloadRequested();
  void KeepMineRequested();

 private:
  QLabel* text_;
  QPushButton* showChanges_;
  QPushButton* reload_;
  QPushButton* keepMine_;
  FileNotice notice_ = FileNotice::None;
};

}  // namespace mirexa
