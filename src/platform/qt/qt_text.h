// Entry bytes on screen: each byte shows as its Windows-1252 character;
// control characters and the bytes that 1252 leaves undefined show as a
// visible substitute. Nothing is converted in the files themselves.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mirexa {

// The text to show for a byte string (one QChar per byte).
QString DisplayText(std::string_view bytes);
// The bytes for a text typed by the user: characters that Windows-1252 has
// become their byte, anything else becomes '?'.
std::string TextToBytes(const QString& text);

}  // namespace mirexa
