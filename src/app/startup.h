// Working out the program's names and paths from the running executable and
// the environment, and registering the persistent types.
#pragma once

#include <string>
#include <vector>

#include "framework/object_stream.h"
#include "platform/file_ops.h"
#include "system/program_names.h"

namespace mirexa {

// The names for an executable at `exePath` (a full path), an environment of
// "NAME=value" strings and the working directory `cwd`. `SETTING` is found
// whatever the case of its name; a trailing separator is ignored; a relative
// value is taken against `cwd`; a path that does not exist is silently
// replaced by the executable's directory, and so is an empty value.
// Directories keep their case and end with "/"; StateDirectory comes from
// StateDirectoryFrom; ExeName is the base name
// without its extension, upper-cased, at most 8 characters.
// Whether a directory exists is asked of `files`.
ProgramNames ComputeProgramNames(const std::string& exePath,
                                 const std::vector<std::string>& environment,
                                 const std::string& cwd, FileOps& files);

// What the command line asks for. The options follow the GNU conventions:
// "--help" and "--version" (or an unambiguous start of them, "--he") end
// the program after saying what they say; "--" ends the options, so that
// every word after it names a file; any other word that starts with "-"
// is a mistake (Usage). The first option decides. Qt reads none of the
// words, except "-session ID", with which the desktop's session manager
// starts the program again (kept in `qtArguments`).
struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  // Run: the glossaries named, as the bytes of their names, a relative name
  // taken against the working directory; empty words are passed over.
  std::vector<std::string> files;
  // Usage: the word that was not understood.
  std::string badOption;
  // Run: the words to hand to Qt after the program's name.
  std::vector<std::string> qtArguments;
};

// `arguments` are the words after the program's own name; `cwd` is the
// working directory.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& cwd);

// The text of "--help", for a program started as `program` (the last part
// of its name as typed): what the program is, how it is started, the
// options, SETTING and where the settings file, the journal and the unsaved
// work live.
std::string UsageText(const std::string& program);
// The text of "--version": "mirexa 2.4" and a line break.
std::string VersionText();
// The first line for a word that is not an option of the program, before
// the usage on standard error: "mirexa: unrecognized option '--bogus'".
std::string BadOptionText(const std::string& program, const std::string& option);

// The folder for the journals of in-place saves and, in it, the versions
// folder (versions/): $XDG_STATE_HOME/mirexa/,
// else $HOME/.local/state/mirexa/ (an empty or relative value counts as
// unset, as the XDG rules say); empty when neither is set.
std::string StateDirectoryFrom(const std::vector<std::string>& environment);

// Registers the list view's types (1050, 1051, 1052) in that order; the
// frame adds the document type (10105) itself.
void RegisterPersistentTypes(TypeRegistry& registry);

}  // namespace mirexa
