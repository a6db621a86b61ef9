// Entry bytes in message texts, which are UTF-8: each byte as the character
// it shows as on screen (entry/windows_1252.h).
#pragma once

#include <string>
#include <string_view>

namespace mirexa {

// The UTF-8 text of entry bytes, each byte as ScreenCharacter shows it.
std::string EntryTextAsUtf8(std::string_view bytes);

}  // namespace mirexa
