// The characters of an entry field: which bytes a field can hold, and what
// typing and pasting put there. One rule serves every place where text
// comes in from the keyboard or the clipboard: the dialogs' fields, their
// paste, and characters typed in the list. The field's text is bytes shown
// as their Windows-1252 characters (entry/windows_1252.h), so a character
// goes in only when it has a byte that shows as that character again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirexa {

// Whether a field can hold `byte`: any byte whose Windows-1252 character is
// printable. Not the control characters (0-31, 127), which show only as a
// substitute, not the five bytes that the code page leaves undefined, and
// not 0xAD, the soft hyphen, an invisible format mark.
bool FieldMayHold(unsigned char byte);

// The byte that stands for the character `c` in a field, or -1 when the
// field cannot hold it: a character without a Windows-1252 byte (U+0141, a
// C1 control such as U+0085, either half of a surrogate pair) or one whose
// byte FieldMayHold refuses.
int FieldByteOf(char16_t c);

// The bytes that typing `text` (one key's or one composition's characters,
// UTF-16) puts into a field, each letter as its capital when `upperCase`;
// none at all (nullopt) when one of its characters cannot be held, so that a
// key is taken whole or refused. The empty text types nothing (nullopt).
std::optional<std::string> TypedFieldBytes(std::u16string_view text, bool upperCase);

// What a paste of `clip` puts into a field: its first line (up to the first
// CR or LF), less every character that the field cannot hold, each letter as
// its capital when `upperCase`.
std::string PastedFieldBytes(std::u16string_view clip, bool upperCase);

// The bytes of a field's text as its check sees them: each character's
// byte, and 0x7F, which no check accepts, for a character that the field
// cannot hold (it must fail the check rather than pass as some other byte).
std::string CheckedFieldBytes(std::u16string_view text);

}  // namespace mirexa
