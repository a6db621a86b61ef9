// The program-wide names and paths, worked out once at start-up and read
// everywhere afterwards: the executable's base name captions every error,
// question and search-notice box.
#pragma once

#include <string>

#include "system/version.h"

namespace mirexa {

struct ProgramNames {
  std::string ExeName = "MIREXA";  // upper case, at most 8 characters
  std::string ExeDirectory;        // with a trailing separator
  std::string ProgramTitle = std::string("MIREXA v") + ProgramVersion;
  std::string SettingsDirectory;  // with a trailing separator
  std::string SettingsFile;
  std::string SettingsHeader = ProgramTitle + " settings\x1a";
  // The user's state folder for the journals of in-place saves, with a
  // trailing separator; empty when there is none (no in-place saves then).
  std::string StateDirectory;
};

// The names in force (defaults as for an executable called "mirexa").
const ProgramNames& Names();
// Replaces the names; start-up calls it once, tests as they need.
void SetNames(const ProgramNames& names);

}  // namespace mirexa
