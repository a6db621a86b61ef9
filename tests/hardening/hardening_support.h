// Shared by the hardening tests and their helper program: the contents that
// saves alternate between, a deliberately naive in-place writer to show that
// each test can fail, child processes with their time and memory, and the
// leftovers of interrupted saves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system/safe_save.h"

namespace mirexa::test {

// Glossary variant `v` (0, 1, 2 ...): lists of different sizes and lines.
std::vector<std::string> EntryVariantLines(int variant);
// The bytes that the program writes for that variant.
std::string EntryVariantBytes(int variant);

// Points the program's names at `dir` (settings file dir/MIREXA.SET); the
// journal folder stays as it was.
void UseSettingsDirectory(const std::string& dir);
// Saves desktop variant `v` (v + 1 documents with names of their own)
// through the main frame to the settings file in force; true when no
// "Unable to save setup file" box was shown.
bool SaveSettingsVariant(int variant);
// The bytes of desktop variant `v`, saved in a scratch directory; the names
// in force are left as they were.
std::string SettingsVariantBytes(int variant);

// The naive way to save: truncate the file in place and write it in small
// pieces, through `ops`; false when any call failed. Never used by the
// program: it shows what the tests catch.
bool NaiveSave(const std::string& path, const std::string& bytes, FileOps& ops);

// Sets the journal folder of the names in force.
void UseStateDirectory(const std::string& dir);

// Names in `dir` that an interrupted save leaves behind.
std::vector<std::string> SaveLeftovers(const std::string& dir);

struct ChildResult {
  int exitCode = -1;  // -1 when killed by a signal
  int signal = 0;
  bool timedOut = false;
  double seconds = 0;
  long rssGrowthKb = 0;  // the child's peak RSS over its RSS at the start
};

// Runs `body` in a forked child, which exits with its result; killed after
// `timeoutSeconds`.
ChildResult RunInChild(const std::function<int()>& body, double timeoutSeconds);

}  // namespace mirexa::test
