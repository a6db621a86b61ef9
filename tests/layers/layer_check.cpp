// Checks every include of the sources against the layer table of
// doc/architecture.md, so that the table and the code cannot disagree.
//
//   layer_check ARCHITECTURE_MD SRC_DIR
//
// The table's rows name a folder of SRC_DIR (or a file at its top, such as
// main.cpp) and, in the last column, what it may use: folder names, "X and
// below", "everything below", "Qt" and "the standard library"; a
// parenthesised remark is ignored. What a folder may use, it may use with all
// that those may use in turn.
//
// Every `#include "..."` of a C++ file must name "<folder>/<name>" with a
// folder that its own folder may use (or its own); a path that steps out
// with "..", a bare name and an absolute path are refused, since the
// per-folder include directories of the build cannot see through them. An
// `#include <Q...>` is refused where Qt may not be used. Prints every fault
// and exits 1 when there is one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the table says of one folder: the names in its "may use" column.
struct Row {
  std::vector<std::string> uses;
  bool everythingBelow = false;
};

// The pseudo-layer that stands for the Qt headers.
const std::string QtLayer = "Qt";

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string WithoutRemarks(const std::string& s) {
  std::string out;
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (depth == 0) out += c;
    if (c == ')' && depth > 0) --depth;
  }
  return out;
}

// Reads the rows "| `src/<name>` | ... | <may use> |" of the table.
bool ReadTable(const std::string& path, std::map<std::string, Row>& table,
               std::vector<std::string>& faults) {
  std::ifstream in(path);
  if (!in) {
    faults.push_back(path + ": cannot be read");
    return false;
  }
  const std::regex row(R"(^\|\s*`src/([^`/]+)`\s*\|.*\|([^|]*)\|\s*$)");
  std::string line;
  std::vector<std::pair<std::string, std::string>> cells;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) cells.emplace_back(m[1], m[2]);
  }
  if (cells.empty()) {
    faults.push_back(path + ": no layer table (rows \"| `src/<folder>` | ... | may use |\")");
    return false;
  }
  std::set<std::string> names;
  for (const auto& [name, uses] : cells) names.insert(name);
  for (const auto& [name, uses] : cells) {
    Row& r = table[name];
    std::stringstream list(WithoutRemarks(uses));
    std::string item;
    while (std::getline(list, item, ',')) {
      item = Trim(item);
      const std::string andBelow = " and below";
      if (item.size() > andBelow.size() && item.ends_with(andBelow))
        item.resize(item.size() - andBelow.size());
      if (item == "the standard library") continue;
      if (item == "everything below") {
        r.everythingBelow = true;
      } else if (item == QtLayer || names.count(item) != 0) {
        r.uses.push_back(item);
      } else {
        faults.push_back(path + ": src/" + name + " may use \"" + item +
                         "\", which is no folder of the table");
      }
    }
  }
  return faults.empty();
}

// Everything a folder may reach: its own uses and theirs, transitively.
std::set<std::string> Reach(const std::map<std::string, Row>& table, const std::string& name) {
  std::set<std::string> seen;
  std::vector<std::string> todo{name};
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    const auto it = table.find(next);
    if (it == table.end()) continue;
    for (const std::string& used : it->second.uses)
      if (seen.insert(used).second) todo.push_back(used);
  }
  return seen;
}

// The folders each folder may include from, its own among them. "Everything
// below" is every folder that does not itself reach the one that says it.
std::map<std::string, std::set<std::string>> Allowed(const std::map<std::string, Row>& table,
                                                     std::vector<std::string>& faults) {
  std::map<std::string, std::set<std::string>> direct;
  for (const auto& [name, row] : table) {
    direct[name] = {row.uses.begin(), row.uses.end()};
    if (!row.everythingBelow) continue;
    for (const auto& [other, otherRow] : table)
      if (other != name && Reach(table, other).count(name) == 0) direct[name].insert(other);
  }
  std::map<std::string, Row> resolved;
  for (const auto& [name, uses] : direct) resolved[name].uses = {uses.begin(), uses.end()};
  std::map<std::string, std::set<std::string>> allowed;
  for (const auto& [name, row] : resolved) {
    std::set<std::string> reach = Reach(resolved, name);
    if (reach.count(name) != 0) faults.push_back("the layers form a cycle through src/" + name);
    reach.insert(name);
    allowed[name] = reach;
  }
  return allowed;
}

bool IsSource(const fs::path& p) {
  static const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".inc"};
  return extensions.count(p.extension().string()) != 0;
}

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

void CheckFile(const fs::path& file, const std::string& relative, const std::string& layer,
               const std::set<std::string>& allowed, std::vector<std::string>& faults) {
  std::ifstream in(file);
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]*)[">].*)");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::smatch m;
    if (!std::regex_match(line, m, include)) continue;
    const std::string where = "src/" + relative + ":" + std::to_string(number) + ": ";
    const std::string name = m[2];
    if (m[1] == "<") {
      if (allowed.count(QtLayer) == 0 && name.starts_with("Q"))
        faults.push_back(where + "<" + name + ">: src/" + layer + " may not use Qt");
      continue;
    }
    const fs::path path(name);
    const bool steps = std::any_of(
        path.begin(), path.end(), [](const fs::path& part) { return part == ".." || part == "."; });
    if (steps || path.is_absolute() || name.find('\\') != std::string::npos) {
      faults.push_back(where + "\"" + name +
                       "\": a relative or absolute path; name \"folder/name.h\"");
      continue;
    }
    const auto slash = name.find('/');
    if (slash == std::string::npos) {
      faults.push_back(where + "\"" + name + "\": name \"folder/name.h\"");
      continue;
    }
    const std::string folder = name.substr(0, slash);
    if (allowed.count(folder) == 0)
      faults.push_back(where + "\"" + name + "\": src/" + layer + " may use only " + Join(allowed));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layer_check ARCHITECTURE_MD SRC_DIR\n";
    return 2;
  }
  std::vector<std::string> faults;
  std::map<std::string, Row> table;
  std::map<std::string, std::set<std::string>> allowed;
  if (ReadTable(argv[1], table, faults)) allowed = Allowed(table, faults);

  const fs::path src(argv[2]);
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(src, error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
  if (error) faults.push_back(src.string() + ": " + error.message());
  std::sort(files.begin(), files.end());

  if (faults.empty()) {
    for (const fs::path& file : files) {
      const fs::path relative = file.lexically_relative(src);
      const std::string layer = relative.begin()->string();
      const auto it = allowed.find(layer);
      if (it == allowed.end()) {
        faults.push_back("src/" + relative.string() + ": src/" + layer +
                         " is not in the layer table of " + argv[1]);
        continue;
      }
      CheckFile(file, relative.string(), layer, it->second, faults);
    }
  }

  for (const std::string& fault : faults) std::cout << fault << '\n';
  if (!faults.empty()) return 1;
  std::cout << files.size() << " files follow the layer table\n";
  return 0;
}
