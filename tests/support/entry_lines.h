// Entry lines for tests: the line the dialogs build from a key and a
// description, and a list's lines as strings to compare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"

namespace mirexa::test {

// The line that the dialogs build from a key and a description.
inline std::string Line(const std::string& key, const std::string& description) {
  EntryFields fields;
  key.copy(fields.key, KeyFieldSize - 1);
  description.copy(fields.description, DescriptionFieldSize - 1);
  return std::string(FieldsToLine(fields).View());
}

// Every line of the list, in order.
inline std::vector<std::string> Lines(const EntryList& list) {
  std::vector<std::string> lines;
  list.ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace mirexa::test
