// The guard that keeps a spreadsheet from evaluating a table's field.
//
// A spreadsheet that opens a CSV or TSV file takes a field that begins with
// "=", "+", "-" or "@" as a formula (and some first drop a leading tab or
// CR), so a description such as =HYPERLINK(...) would become a live cell.
// Export puts an invisible WORD JOINER (U+2060) before such a field: the
// spreadsheet then holds it as text and shows it as it was. No glossary
// holds that character (Windows-1252 has none), so Import takes it away
// again wherever it stands before one of those characters, and the round
// trip gives every byte back.
#pragma once

#include <string_view>

namespace mirexa {

// U+2060 WORD JOINER in UTF-8.
inline constexpr std::string_view FormulaGuard = "\xE2\x81\xA0";

// Whether a spreadsheet would take the field for a formula.
constexpr bool NeedsFormulaGuard(std::string_view field) {
  if (field.empty()) return false;
  switch (field.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

// The field without the guard that Export put before it (a UTF-8 field).
constexpr std::string_view WithoutFormulaGuard(std::string_view field) {
  if (field.starts_with(FormulaGuard) && NeedsFormulaGuard(field.substr(FormulaGuard.size())))
    field.remove_prefix(FormulaGuard.size());
  return field;
}

}  // namespace mirexa
