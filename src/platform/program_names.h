// The program-wide names and paths, worked out once at start-up and read
// everywhere afterwards: the executable's base name captions every error,
// question and search-notice box.
#pragma once

#include <string>

namespace mirexa {

struct ProgramNames {
  std::string ExeName = "MIREXA";          // upper case, at most 8 characters
  std::string ExeDirectory;                // with a trailing separator
  std::string ProgramTitle = "MIREXA v2.4";
  std::string SettingsDirectory;           // with a trailing separator
  std::string SettingsFile;
  std::string SettingsHeader = "MIREXA v2.4 settings\x1a";
};

// The names in force (defaults as for an executable called "mirexa").
const ProgramNames& Names();
// Replaces the names; start-up calls it once, tests as they need.
void SetNames(const ProgramNames& names);

}  // namespace mirexa
