// Working out the program's names and paths from the running executable and
// the environment, and registering the persistent types.
#pragma once

#include <string>
#include <vector>

#include "platform/object_stream.h"
#include "platform/program_names.h"

namespace mirexa {

// The names for an executable at `exePath` (a full path), an environment of
// "NAME=value" strings and the working directory `cwd`. `SETTING` is found
// whatever the case of its name; a trailing separator is ignored; a relative
// value is taken against `cwd`; a path that does not exist is silently
// replaced by the executable's directory, and so is an empty value.
// Directories keep their case and end with "/"; ExeName is the base name
// without its extension, upper-cased, at most 8 characters.
ProgramNames ComputeProgramNames(const std::string& exePath,
                                 const std::vector<std::string>& environment,
                                 const std::string& cwd);

// Registers the list view's types (1050, 1051, 1052) in that order; the
// frame adds the document type (10105) itself.
void RegisterPersistentTypes(TypeRegistry& registry);

}  // namespace mirexa
