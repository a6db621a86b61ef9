// What a document window is called where its caption cannot be seen: the
// name assistive technology reads for the window and its list.
#pragma once

#include <string>
#include <string_view>

namespace mirexa {

// The spoken name of a document window with caption `caption` (its file
// name, in angle brackets while modified): the caption itself, except that
// an untitled document, whose caption holds no name, is "Untitled"
// ("<Untitled>" while modified). Bytes, as the caption's.
std::string SpokenCaption(std::string_view caption);

}  // namespace mirexa
