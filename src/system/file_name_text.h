// File names on screen and back. A file name is bytes. It shows as the text
// that the system's file-name encoding, UTF-8, makes of them, as every other
// program on the desktop shows it (Qt's file dialog among them): a byte that
// is no part of a UTF-8 character shows as U+FFFD, the replacement
// character. That text has lost such a name's bytes, so the way back from a
// shown text to the name looks for the name that shows so: text without
// U+FFFD is its own bytes; a part of a path with U+FFFD is the name that was
// shown (the one a dialog was opened with) or the one entry of its folder
// that shows as it does.
#pragma once

#include <string>
#include <string_view>

namespace mirexa {

class FileOps;

// The text (UTF-8) that the name or path `bytes` shows as: valid UTF-8 as it
// is; a byte that begins no valid character (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a sequence cut
// short) as one U+FFFD, decoding going on with the next byte. A UTF-8 byte
// order mark at the very start shows as nothing. The same text as Qt's own
// decoding of file names.
std::string ShownFileName(std::string_view bytes);

// The bytes of the path that `shown` (UTF-8, parts separated by '/') is the
// text of. A shown path without U+FFFD is its own bytes. Otherwise part by
// part, each folder found through `files`: a part with U+FFFD that names no
// entry as it stands is, when it is the last part, the last part of
// `preset` if that shows as it does (the name a dialog was opened with,
// accepted unchanged), else the one entry of its folder that shows as it
// does; with none or several such entries it is taken as it stands.
std::string ShownPathBytes(std::string_view shown, std::string_view preset, FileOps& files);

}  // namespace mirexa
