// The buttons at the foot of the program's own dialogs: Cancel, then the
// default button that confirms, as in the entry dialogs, whatever order the
// desktop gives a button box.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace mirexa {

// Adds the row of buttons to `layout`: Cancel rejects `dialog`; the
// confirming button (`text`, the default) is returned unconnected, for the
// dialog to decide what confirming means.
QPushButton* AddCancelAndConfirm(QDialog& dialog, QBoxLayout& layout, const QString& text);

}  // namespace mirexa
