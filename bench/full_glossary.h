// The glossary the save benchmarks work on: 16380 distinct entries, each a
// key of 7 capitals and a description of 10 to 69 small letters, drawn from
// a fixed seed, as the file bytes of a glossary (sorted, CR LF).
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "entry/entry_line.h"
#include "entry/entry_list.h"

namespace mirexa::bench {

inline std::string FullGlossaryBytes() {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::uniform_int_distribution<int> lower('a', 'z');
  std::uniform_int_distribution<int> length(10, 69);
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < MaxEntryLines) {
    for (int i = 0; i < 1000; ++i) {
      EntryFields fields;
      for (int k = 0; k < 7; ++k) fields.key[k] = static_cast<char>(letter(random));
      const int n = length(random);
      for (int k = 0; k < n; ++k) fields.description[k] = static_cast<char>(lower(random));
      lines.emplace_back(FieldsToLine(fields).View());
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  }
  lines.resize(MaxEntryLines);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace mirexa::bench
