// The spoken name of a document window.
#include "document/document_caption.h"

namespace mirexa {

std::string SpokenCaption(std::string_view caption) {
  static constexpr std::string_view untitled = "Untitled";
  if (caption.empty()) return std::string(untitled);
  if (caption == "<>") return "<" + std::string(untitled) + ">";
  return std::string(caption);
}

}  // namespace mirexa
