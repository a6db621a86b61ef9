// Names and paths of the running program, and the persistent types of the
// settings file.
#include "app/startup.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>

#include "listview/string_list_view.h"
#include "system/version.h"

namespace mirexa {

namespace {

constexpr std::size_t MaxExeNameLength = 8;

// Makes `path` absolute against `cwd` and removes "." and ".." components and
// repeated separators. The result has no trailing separator, except for the
// root itself. The case of every character is kept: directories on this
// system are case-sensitive.
std::string NormalizePath(std::string path, const std::string& cwd) {
#ifdef _WIN32
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  if (path.empty() || path.front() != '/') path = cwd + "/" + path;

  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }

  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result.empty() ? std::string("/") : result;
}

// The directory with exactly one trailing separator.
std::string WithSeparator(const std::string& directory) {
  if (!directory.empty() && directory.back() == '/') return directory;
  return directory + "/";
}

bool NameIsSetting(std::string_view name) {
  constexpr std::string_view wanted = "SETTING";
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
  return true;
}

// The value of the first SETTING=... entry, whatever the case of its name.
bool FindSetting(const std::vector<std::string>& environment, std::string& value) {
  for (const std::string& entry : environment) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    if (NameIsSetting(std::string_view(entry).substr(0, equals))) {
      value = entry.substr(equals + 1);
      return true;
    }
  }
  return false;
}

// The value of the variable `name` (exact case), or empty.
std::string ValueOf(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment)
    if (entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name))
      return entry.substr(name.size() + 1);
  return {};
}

bool PathExists(const std::string& path, FileOps& files) {
  struct stat info {};
  return files.Stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string StateDirectoryFrom(const std::vector<std::string>& environment) {
  const std::string state = ValueOf(environment, "XDG_STATE_HOME");
  if (!state.empty() && state.front() == '/')
    return WithSeparator(NormalizePath(state, "/")) + "mirexa/";
  const std::string home = ValueOf(environment, "HOME");
  if (!home.empty() && home.front() == '/')
    return WithSeparator(NormalizePath(home, "/")) + ".local/state/mirexa/";
  return {};
}

ProgramNames ComputeProgramNames(const std::string& exePath,
                                 const std::vector<std::string>& environment,
                                 const std::string& cwd, FileOps& files) {
  ProgramNames names;

  const std::string fullExe = NormalizePath(exePath, cwd);
  const std::size_t slash = fullExe.rfind('/');
  names.ExeDirectory = WithSeparator(fullExe.substr(0, slash + 1));

  // The base name: the file name without its extension (a leading dot of a
  // hidden file starts the name, not an extension), upper-cased, at most 8.
  std::string base = fullExe.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  if (base.size() > MaxExeNameLength) base.erase(MaxExeNameLength);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!base.empty()) names.ExeName = base;

  names.SettingsDirectory = names.ExeDirectory;
  std::string setting;
  // An empty value names no directory; it is treated as if SETTING were unset.
  if (FindSetting(environment, setting) && !setting.empty()) {
    // Normalizing drops a trailing separator, so "dir/" and "dir" agree.
    const std::string directory = NormalizePath(setting, cwd);
    // Anything under that name passes, a plain file included; opening the
    // settings file below it then fails like a missing file.
    if (PathExists(directory, files)) names.SettingsDirectory = WithSeparator(directory);
  }

  names.ProgramTitle = names.ExeName + " v" + ProgramVersion;
  names.SettingsFile = names.SettingsDirectory + names.ExeName + ".SET";
  names.SettingsHeader = names.ProgramTitle + " settings" + '\x1a';
  names.StateDirectory = StateDirectoryFrom(environment);
  return names;
}

namespace {

// A full name for a word of the command line. Only "." and repeated
// separators are tidied away: a ".." is left to the system, which knows
// whether the folder before it is a link.
std::string CommandLineFile(const std::string& argument, const std::string& cwd) {
  std::string name = argument;
  if (name.front() != '/') name = WithSeparator(cwd.empty() ? "/" : cwd) + name;
  std::string tidy;
  std::string_view rest(name);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    tidy += '/';
    tidy += part;
  }
  // A name that ends in a separator names a folder; it stays one, so that
  // opening it fails as it should.
  if (name.back() == '/') tidy += '/';
  return tidy.empty() ? std::string("/") : tidy;
}

// "--he" and "--help" name --help; "--" alone names no option.
bool AbbreviatesOption(std::string_view word, std::string_view option) {
  return word.size() > 2 && word.size() <= option.size() && option.starts_with(word);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& cwd) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) continue;
    if (!optionsEnded && argument.front() == '-') {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      // Both start with "--h" or "--v": no word is ambiguous between them.
      if (AbbreviatesOption(argument, "--help")) {
        line.action = CommandLine::Action::Help;
      } else if (AbbreviatesOption(argument, "--version")) {
        line.action = CommandLine::Action::Version;
      } else if (argument == "-session" && i + 1 < arguments.size()) {
        line.qtArguments.push_back(argument);
        line.qtArguments.push_back(arguments[++i]);
        continue;
      } else {
        line.action = CommandLine::Action::Usage;
        line.badOption = argument;
      }
      line.files.clear();
      line.qtArguments.clear();
      return line;
    }
    line.files.push_back(CommandLineFile(argument, cwd));
  }
  return line;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program + " [FILE...]\n" + "  or:  " + program +
         " --help | --version\n"
         "Mirexa edits glossaries of short keys (*.MRX files), each in a window of its\n"
         "own. It brings back the windows that were open when it last ended, then opens\n"
         "each FILE in a new window; a FILE that does not exist yet opens as a new,\n"
         "empty glossary.\n"
         "\n"
         "      --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "      --         end the options: every word after it names a FILE\n"
         "                 (" +
         program +
         " -- -odd.mrx)\n"
         "\n"
         "Environment:\n"
         "  SETTING  the directory of the settings file; without it, or when it names\n"
         "           nothing that exists, the settings file lies beside the program\n"
         "\n"
         "Files:\n"
         "  MIREXA.SET  the settings file, named after the program: the glossaries\n"
         "              that were open, their windows and the font; started from\n"
         "              the desktop's menu, the program keeps it in ~/.config/mirexa\n"
         "  $XDG_STATE_HOME/mirexa (else ~/.local/state/mirexa)\n"
         "              the journal of saves made in place, which undoes a save\n"
         "              that was cut short, in versions/ the earlier versions\n"
         "              of the glossaries that saves replaced (File > Versions),\n"
         "              and in unsaved/ the windows' changes not saved yet,\n"
         "              offered back at the next start after a crash\n"
         "\n"
         "Exit status: 0; 1 when there is no display; 2 for an unknown option.\n";
}

std::string VersionText() { return std::string("mirexa ") + ProgramVersion + "\n"; }

std::string BadOptionText(const std::string& program, const std::string& option) {
  return program + ": unrecognized option '" + option + "'\n";
}

void RegisterPersistentTypes(TypeRegistry& registry) { RegisterListViewTypes(registry); }

}  // namespace mirexa
