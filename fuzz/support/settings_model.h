// A second, independent reading of the settings file, written from the
// file's description rather than from the program's classes. It says whether
// the program must accept a file, with which stream status it must refuse
// one, and which bytes the program must write when it saves the desktop it
// restored from an accepted file (over the scripted fake platform, whose
// screen windows keep the stored state and placement).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirexa::fuzz {

struct SettingsVerdict {
  bool accepted = false;  // what LoadDesktop returns
  int status = 0;         // the stream status and info of a refused file
  int info = 0;
  int documents = 0;  // the documents that an accepted file restores
  // Accepted: the bytes that SaveDesktop writes next.
  std::string saved;
  // Offset and length of the bytes of `saved` that carry nothing (after the
  // name in the file name field, after the NUL of a face name); a writer may
  // put anything there.
  std::vector<std::pair<std::size_t, std::size_t>> freeBytes;
};

// `header` is the program's settings header.
SettingsVerdict ModelSettings(std::string_view bytes, std::string_view header);

// True when `actual` equals `verdict.saved` outside its free bytes.
bool MatchesSaved(const SettingsVerdict& verdict, std::string_view actual);

}  // namespace mirexa::fuzz
