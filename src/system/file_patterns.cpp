// Patterns and folders of the file-name dialog.
#include "system/file_patterns.h"

namespace mirexa {

namespace {

#ifdef _WIN32
constexpr std::string_view Separators = "/\\";
#else
constexpr std::string_view Separators = "/";
#endif

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The two cases of an ASCII letter differ only in bit 0x20, so flipping it turns 'm' (0x6D) into
// 'M' (0x4D) and back. For other bytes the result means nothing, so callers test IsAsciiLetter
// first.
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

// The end (the index of the closing ']') of the bracket expression that
// opens at `open`, or npos when the bracket is not closed. A ']' right after
// "[" or "[!" belongs to the set.
std::size_t BracketEnd(std::string_view pattern, std::size_t open) {
  std::size_t i = open + 1;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
  if (i < pattern.size() && pattern[i] == ']') ++i;
  return pattern.find(']', i);
}

}  // namespace

std::string AnyCasePattern(std::string_view pattern) {
  std::string result;
  // A plain letter grows the most, from one byte to the four of "[mM]", so this room is enough and
  // the string is not reallocated on the way.
  result.reserve(pattern.size() * 4);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '[') {
      const std::size_t close = BracketEnd(pattern, i);
      if (close != std::string_view::npos) {
        const std::string_view set = pattern.substr(i, close - i);  // from '[' up to ']'
        result += set;
        // The other cases go after the original set, so a leading '!', '^' or ']' keeps the first
        // place that gives it its meaning. "[!a-c]" becomes "[!a-cA-C]".
        for (std::size_t k = 1; k < set.size(); ++k) {
          // The ends of a range ("a-z") stay as they are: a range of the
          // other case is added whole.
          const bool rangeStart = k + 2 < set.size() && set[k + 1] == '-';
          if (rangeStart && IsAsciiLetter(set[k]) && IsAsciiLetter(set[k + 2])) {
            result += OtherCase(set[k]);
            result += '-';
            result += OtherCase(set[k + 2]);
            // Together with the loop's own step this passes the '-' and the end of the range,
            // which would otherwise be added a second time as single letters.
            k += 2;
          } else if (IsAsciiLetter(set[k])) {
            result += OtherCase(set[k]);
          }
        }
        result += ']';
        // The loop's step then goes on behind the ']'.
        i = close;
        continue;
      }
      // Unclosed: a plain '[', written as the set that holds it.
      result += "[[]";
      continue;
    }
    if (IsAsciiLetter(c)) {
      result += '[';
      // The lower case comes first however the letter was written, so "*.mrx" and "*.MRX" give the
      // same pattern.
      result += static_cast<char>(c | 0x20);
      result += static_cast<char>(c & ~0x20);
      result += ']';
    } else {
      result += c;
    }
  }
  return result;
}

// A '[' alone does not make a pattern: "a[1].mrx" counts as a plain name and can be preselected.
bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::vector<NameFilter> DialogNameFilters(std::string_view name) {
  const NameFilter all{"All files", {"*"}};
  if (!IsPattern(name))
    return {NameFilter{std::string(GlossaryPattern), {AnyCasePattern(GlossaryPattern)}}, all};
  // Taken literally, "*.*" would hide names without a dot, so it is replaced by the "*" of "All
  // files".
  if (name == "*" || name == "*.*") return {all};
  return {NameFilter{std::string(name), {AnyCasePattern(name)}}, all};
}

std::vector<NameFilter> OfferedNameFilters(std::string_view patterns, bool opening) {
  std::vector<NameFilter> filters;
  std::vector<std::string> each;
  // Several blanks in a row give empty pieces, which are skipped. The last piece has no blank
  // after it and must leave the loop: npos + 1 wraps to 0, so nothing would be removed and the
  // loop would not end.
  while (!patterns.empty()) {
    const std::size_t blank = patterns.find(' ');
    const std::string_view pattern = patterns.substr(0, blank);
    if (!pattern.empty()) each.emplace_back(pattern);
    if (blank == std::string_view::npos) break;
    patterns.remove_prefix(blank + 1);
  }
  // With a single pattern the joint type would only repeat that pattern's own entry. When saving
  // it is left out, since a label with blanks gives TypedNameSuffix no extension to add.
  if (opening && each.size() > 1) {
    NameFilter together;
    for (const std::string& pattern : each) {
      if (!together.label.empty()) together.label += ' ';
      together.label += pattern;
      together.patterns.push_back(AnyCasePattern(pattern));
    }
    filters.push_back(std::move(together));
  }
  for (const std::string& pattern : each) filters.push_back({pattern, {AnyCasePattern(pattern)}});
  filters.push_back({"All files", {"*"}});
  return filters;
}

std::string FolderOf(std::string_view path) {
  const std::size_t separator = path.find_last_of(Separators);
  if (separator == std::string_view::npos) return {};
  return std::string(path.substr(0, separator + 1));
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t separator = path.find_last_of(Separators);
  // The result points into the caller's text and lives no longer than it. A path that ends in a
  // separator gives an empty name.
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string TypedNameSuffix(const NameFilter& type) {
  const std::string& label = type.label;
  const std::size_t dot = label.rfind('.');
  // The test for an empty label must come before front(). "*.csv" gives "csv", "*" has no dot and
  // gives nothing, and "All files" fails at its first letter.
  if (label.empty() || label.front() != '*' || dot == std::string::npos ||
      label.find(' ') != std::string::npos)
    return {};
  return label.substr(dot + 1);
}

FileDialogStart FileDialogStartOf(std::string_view buffer, std::string_view cwd) {
  FileDialogStart start;
  std::string folder = FolderOf(buffer);
  // The dialog gets "/a/b" for "/a/b/c.mrx"; the root "/" is one character long and stays, or it
  // would look like no folder at all.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) {
    folder = std::string(cwd);
  } else if (folder.front() != '/') {
    folder = std::string(cwd) + (cwd.ends_with('/') ? "" : "/") + folder;
  }
  start.folder = folder;
  const std::string_view name = FileNamePart(buffer);
  if (!IsPattern(name)) start.presetName = std::string(name);
  return start;
}

}  // namespace mirexa
