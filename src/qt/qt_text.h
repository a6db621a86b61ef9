// Bytes on screen. Entry bytes show as their Windows-1252 characters (see
// entry/windows_1252.h); file names show decoded with the system's file-name
// encoding, UTF-8 here, as every other program on the desktop shows them;
// message texts are UTF-8. Nothing is converted in the files themselves,
// and a file name keeps its bytes on its way through a file dialog.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

class QFontMetrics;
class QWidget;

namespace mirexa {

// A text's characters as the core takes them (UTF-16), valid while `text` is.
inline std::u16string_view Utf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The text to show for entry bytes (one QChar per byte).
QString DisplayText(std::string_view bytes);
// The bytes for a text typed by the user: characters that Windows-1252 has
// become their byte, anything else becomes '?'.
std::string TextToBytes(const QString& text);

// A file name (or a caption made of one) on screen: bytes that are no
// UTF-8 show as U+FFFD, the replacement character, as file managers show
// such names.
QString FileNameText(std::string_view bytes);
// A message text on screen: UTF-8, with U+FFFD for bytes that do not decode.
QString MessageText(std::string_view text);

// The bytes of the path that a file dialog chose. `chosen` is the path as
// the dialog gives it, `urls` its selected URLs (which keep the bytes of a
// name that is no UTF-8 where the dialog had them) and `preset` the bytes
// the dialog was opened with. Qt's own dialog knows names only as text, and
// a name that is no UTF-8 comes back with U+FFFD in it: such a part of the
// path maps back to the preset's own bytes when it is the preset's name,
// else to the one entry of its folder that shows as it does (the folder is
// read through `files`).
std::string ChosenPathBytes(const QString& chosen, const QList<QUrl>& urls, std::string_view preset,
                            FileOps& files);

// A caption shortened to fit `width` pixels: whole when it fits, else cut in
// the middle with "…" so that the file's own name, the last part of the
// path (with the modified mark's ">"), stays whole; where not even "…/" and
// the name fit, "…" and the name, which loses its own middle if it must. For
// title bars, icons and the Window menu.
QString ElidedCaption(const QString& caption, const QFontMetrics& metrics, int width);
// A caption as an entry of the Window menu `menu`: shortened as ElidedCaption
// does to at most 60 average characters of the menu's font (and half the
// screen), with '&' doubled so that it shows and makes no mnemonic.
QString WindowListCaption(const QString& caption, const QWidget& menu);

}  // namespace mirexa
