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

// The glossaries named on the command line, as the bytes of their names:
// `arguments` are the words after the program's own name (those that Qt did
// not take for itself); a relative name is taken against `cwd`. A first "--"
// only ends the options and names no file; empty words are passed over.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments,
                                          const std::string& cwd);

// The folder for the journals of in-place saves: $XDG_STATE_HOME/mirexa/,
// else $HOME/.local/state/mirexa/ (an empty or relative value counts as
// unset, as the XDG rules say); empty when neither is set.
std::string StateDirectoryFrom(const std::vector<std::string>& environment);

// Registers the list view's types (1050, 1051, 1052) in that order; the
// frame adds the document type (10105) itself.
void RegisterPersistentTypes(TypeRegistry& registry);

}  // namespace mirexa
