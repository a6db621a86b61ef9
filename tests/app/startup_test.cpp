// The program's names and paths from the executable, SETTING and the
// working directory.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "listview/list_font.h"
#include "listview/scroll_list_window.h"
#include "listview/string_list_view.h"
#include "support/test_folder.h"
#include "system/version.h"

namespace mirexa {
namespace {

using test::TestFolder;

// One row of the table: the first fields go into ComputeProgramNames and the last three are
// expected back. The environment is a list of NAME=value entries whose order matters, since the
// first match wins.
struct NamesCase {
  const char* label;
  std::string exe;
  std::vector<std::string> environment;
  std::string cwd;
  std::string exeName;
  std::string exeDirectory;
  std::string settingsDirectory;
};

TEST(ComputeProgramNames, NamesAndSettingsDirectory) {
  TestFolder dir;
  const std::string root = dir.Path();
  ASSERT_TRUE(dir.MakeDirectory(root + "/conf", 0700));
  ASSERT_TRUE(dir.MakeDirectory(root + "/Mixed Case", 0700));
  ASSERT_TRUE(dir.Write(root + "/plain", "x"));
  // A directory whose path is well beyond the classic 79 characters.
  const std::string deep = root + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  // Made one level at a time, parent first. The finished path is 122 characters longer than root.
  ASSERT_TRUE(dir.MakeDirectory(root + "/" + std::string(60, 'd'), 0700));
  ASSERT_TRUE(dir.MakeDirectory(deep, 0700));

  // Nothing is created under /opt/Tools, so the executable's directory has to come from the path
  // text. The closing slash is part of the result, because file names are appended to it directly.
  const std::string bin = "/opt/Tools/";
  // The name is the last path part without its last extension, in capitals and cut to eight
  // characters: mx.tar.gz gives MX.TAR and glossaryeditor gives GLOSSARY. The settings directory
  // comes from SETTING, whose name matches in any letter case. A relative value is joined to cwd
  // and its dot segments are resolved, so ./x/../conf/. gives root/conf/ although x does not
  // exist. An empty value or a path that does not exist gives the executable's directory instead.
  const std::vector<NamesCase> cases = {
      {"SETTING unset", "/opt/Tools/mirexa", {"HOME=/root"}, "/", "MIREXA", bin, bin},
      {"extension dropped, name upper-cased, directory keeps its case",
       "/opt/Tools/MireXaW.exe",
       {},
       "/",
       "MIREXAW",
       bin,
       bin},
      {"exe named X", "/opt/Tools/x", {}, "/", "X", bin, bin},
      {"name cut to eight", "/opt/Tools/glossaryeditor", {}, "/", "GLOSSARY", bin, bin},
      {"only the last extension goes", "/opt/Tools/mx.tar.gz", {}, "/", "MX.TAR", bin, bin},
      {"exe path with dot segments", "/opt/./x/../Tools//mirexa", {}, "/", "MIREXA", bin, bin},
      {"relative exe path", "Tools/mirexa", {}, "/opt", "MIREXA", bin, bin},
      {"SETTING names a directory",
       "/opt/Tools/mirexa",
       {"SETTING=" + root + "/conf"},
       "/",
       "MIREXA",
       bin,
       root + "/conf/"},
      {"trailing separator ignored",
       "/opt/Tools/mirexa",
       {"SETTING=" + root + "/conf/"},
       "/",
       "MIREXA",
       bin,
       root + "/conf/"},
      {"relative SETTING against cwd",
       "/opt/Tools/mirexa",
       {"SETTING=conf"},
       root,
       "MIREXA",
       bin,
       root + "/conf/"},
      {"relative SETTING with . and ..",
       "/opt/Tools/mirexa",
       {"SETTING=./x/../conf/."},
       root,
       "MIREXA",
       bin,
       root + "/conf/"},
      {"lower-case name found",
       "/opt/Tools/mirexa",
       {"setting=" + root + "/conf"},
       "/",
       "MIREXA",
       bin,
       root + "/conf/"},
      {"first match in environment order",
       "/opt/Tools/mirexa",
       {"Setting=" + root + "/conf", "SETTING=" + root + "/Mixed Case"},
       "/",
       "MIREXA",
       bin,
       root + "/conf/"},
      {"directory with blanks and capitals",
       "/opt/Tools/mirexa",
       {"SETTING=" + root + "/Mixed Case"},
       "/",
       "MIREXA",
       bin,
       root + "/Mixed Case/"},
      {"missing directory falls back",
       "/opt/Tools/mirexa",
       {"SETTING=" + root + "/absent"},
       "/",
       "MIREXA",
       bin,
       bin},
      {"plain file passes the existence test",
       "/opt/Tools/mirexa",
       {"SETTING=" + root + "/plain"},
       "/",
       "MIREXA",
       bin,
       root + "/plain/"},
      {"empty value is no directory", "/opt/Tools/mirexa", {"SETTING="}, root, "MIREXA", bin, bin},
      {"near-miss names are not SETTING",
       "/opt/Tools/mirexa",
       {"SETTINGS=" + root + "/conf", "XSETTING=" + root + "/conf", "SETTING"},
       "/",
       "MIREXA",
       bin,
       bin},
      {"long path not cut",
       "/opt/Tools/mirexa",
       {"SETTING=" + deep},
       "/",
       "MIREXA",
       bin,
       deep + "/"},
  };

  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramNames names = ComputeProgramNames(c.exe, c.environment, c.cwd, dir.Files());
    EXPECT_EQ(names.ExeName, c.exeName);
    EXPECT_EQ(names.ExeDirectory, c.exeDirectory);
    EXPECT_EQ(names.SettingsDirectory, c.settingsDirectory);
    // The title, file and header are all built from the cut name, so an executable called x uses
    // X.SET with the header text X v2.4 settings.
    EXPECT_EQ(names.ProgramTitle, c.exeName + " v2.4");
    EXPECT_EQ(names.SettingsFile, c.settingsDirectory + c.exeName + ".SET");
    EXPECT_EQ(names.SettingsHeader, c.exeName + " v2.4 settings\x1a");
  }
}

TEST(ComputeProgramNames, ExecutableInTheRootDirectory) {
  TestFolder dir;
  const ProgramNames names = ComputeProgramNames("/mirexa", {}, "/tmp", dir.Files());
  // The directory is the single slash itself; adding another would give //MIREXA.SET.
  EXPECT_EQ(names.ExeDirectory, "/");
  EXPECT_EQ(names.SettingsFile, "/MIREXA.SET");
}

TEST(StateDirectoryFrom, XdgStateHomeElseHomeElseNone) {
  // XDG_STATE_HOME wins wherever it stands in the list, but only with an absolute path; otherwise
  // HOME is used with .local/state added. A slash at the end of the value is not doubled: /var/st/
  // gives /var/st/mirexa/. Names must match in full, so HOMEX does not count as HOME, and with
  // neither variable the result is an empty string.
  const struct {
    const char* label;
    std::vector<std::string> environment;
    std::string expected;
  } cases[] = {
      {"XDG_STATE_HOME", {"HOME=/home/u", "XDG_STATE_HOME=/var/st/"}, "/var/st/mirexa/"},
      {"HOME only", {"HOME=/home/u/"}, "/home/u/.local/state/mirexa/"},
      {"relative XDG_STATE_HOME is ignored",
       {"XDG_STATE_HOME=st", "HOME=/h"},
       "/h/.local/state/mirexa/"},
      {"empty XDG_STATE_HOME is ignored",
       {"XDG_STATE_HOME=", "HOME=/h"},
       "/h/.local/state/mirexa/"},
      {"a name that only begins alike", {"HOMEX=/x", "XDG_STATE_HOMES=/y"}, ""},
      {"nothing set", {}, ""},
      {"the root", {"XDG_STATE_HOME=/"}, "/mirexa/"},
  };
  for (const auto& c : cases) EXPECT_EQ(StateDirectoryFrom(c.environment), c.expected) << c.label;
}

// The number 10105 checked at the end is the type at the start of each document record in the
// settings file, so a registry set up by this call alone cannot read one.
TEST(RegisterPersistentTypes, RegistersTheListViewTypesOnly) {
  TypeRegistry registry;
  RegisterPersistentTypes(registry);
  EXPECT_TRUE(registry.IsRegistered(ListFontType));
  EXPECT_TRUE(registry.IsRegistered(ScrollListWindowType));
  EXPECT_TRUE(registry.IsRegistered(StringListViewType));
  // The frame registers the document type, bound to itself.
  EXPECT_FALSE(registry.IsRegistered(10105));
}

TEST(ParseCommandLine, NamesBecomeFullPathsWithTheirBytes) {
  // Relative words are joined to the start-up directory, and single dots and doubled slashes are
  // taken out: ./x//y/./z.mrx becomes /work/here/x/y/z.mrx. A .. is kept, because behind a
  // symbolic link it can lead somewhere other than the text suggests. The first -- ends the
  // options and is dropped, so a second one is a file name. The closing slash of dir/ is kept.
  // -session takes the next word with it, and neither becomes a file.
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> expected;
  } cases[] = {
      {"none", {}, {}},
      {"absolute, kept", {"/g/A.MRX"}, {"/g/A.MRX"}},
      {"relative, against the start-up directory",
       {"b.mrx", "sub/c.mrx"},
       {"/work/here/b.mrx", "/work/here/sub/c.mrx"}},
      {"dots and doubled separators tidied", {"./x//y/./z.mrx"}, {"/work/here/x/y/z.mrx"}},
      {"'..' left to the system (links)", {"../up.mrx"}, {"/work/here/../up.mrx"}},
      {"bytes that are not UTF-8 kept", {"caf\xe9.MRX"}, {"/work/here/caf\xe9.MRX"}},
      {"after '--' every word is a name, options too",
       {"a.mrx", "--", "--", "-odd.mrx", "--help", "-"},
       {"/work/here/a.mrx", "/work/here/--", "/work/here/-odd.mrx", "/work/here/--help",
        "/work/here/-"}},
      {"empty words passed over", {"", "a.mrx"}, {"/work/here/a.mrx"}},
      {"a folder stays a folder", {"dir/"}, {"/work/here/dir/"}},
      {"the session manager's words are no names",
       {"a.mrx", "-session", "10abc_1", "b.mrx"},
       {"/work/here/a.mrx", "/work/here/b.mrx"}},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, "/work/here");
    EXPECT_EQ(line.action, CommandLine::Action::Run) << c.label;
    EXPECT_EQ(line.files, c.expected) << c.label;
  }
  // The pair is handed on unchanged for Qt instead of being lost.
  EXPECT_EQ(ParseCommandLine({"-session", "10abc_1"}, "/").qtArguments,
            (std::vector<std::string>{"-session", "10abc_1"}));
  EXPECT_TRUE(ParseCommandLine({"a.mrx"}, "/").qtArguments.empty());
}

// The first option decides; whatever it asks, no file is opened.
TEST(ParseCommandLine, OptionsEndTheProgramAndOpenNothing) {
  using Action = CommandLine::Action;
  // Words are read from the left until the first option, which settles the result. A shortened
  // long option is accepted when it fits one option alone, so --he means --help. A value after an
  // equals sign, or extra letters as in --helpme, makes it unknown, and badOption then holds the
  // word as typed. -session counts as a mistake when no word follows it.
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    Action action;
    std::string badOption;
  } cases[] = {
      {"--help", {"--help"}, Action::Help, ""},
      {"--version", {"--version"}, Action::Version, ""},
      {"an unambiguous start of an option", {"--he"}, Action::Help, ""},
      {"the shortest start", {"--v"}, Action::Version, ""},
      {"after files, the files are not opened", {"a.mrx", "--help"}, Action::Help, ""},
      {"the first option wins", {"--version", "--help", "--bogus"}, Action::Version, ""},
      {"a mistake before --help", {"--bogus", "--help"}, Action::Usage, "--bogus"},
      {"a short option", {"-h"}, Action::Usage, "-h"},
      {"a Qt option", {"-platform", "offscreen"}, Action::Usage, "-platform"},
      {"a lone dash", {"a.mrx", "-"}, Action::Usage, "-"},
      {"an option with a value it does not take", {"--help=all"}, Action::Usage, "--help=all"},
      {"longer than the option", {"--helpme"}, Action::Usage, "--helpme"},
      {"-session without its value", {"-session"}, Action::Usage, "-session"},
      {"an option before '--'", {"--x", "--", "a.mrx"}, Action::Usage, "--x"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments, "/work/here");
    EXPECT_EQ(line.action, c.action) << c.label;
    EXPECT_EQ(line.badOption, c.badOption) << c.label;
    // Checked also where a.mrx stands before the option: files gathered up to then must be dropped
    // again.
    EXPECT_TRUE(line.files.empty()) << c.label;
    EXPECT_TRUE(line.qtArguments.empty()) << c.label;
  }
}

TEST(ParseCommandLine, TextsNameTheProgramItsVersionAndItsFiles) {
  EXPECT_EQ(VersionText(), std::string("mirexa ") + ProgramVersion + "\n");
  EXPECT_EQ(BadOptionText("mx", "--bogus"), "mx: unrecognized option '--bogus'\n");
  const std::string usage = UsageText("mx");
  EXPECT_TRUE(usage.starts_with("Usage: mx [FILE...]\n")) << usage;
  for (const char* part :
       {"--help", "--version", "mx -- -odd.mrx", "SETTING", "MIREXA.SET", "~/.config/mirexa",
        "$XDG_STATE_HOME/mirexa", "~/.local/state/mirexa", "unsaved/"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // Fits a terminal of 80 columns.
  std::size_t begin = 0;
  // Measures from the start of a line to its newline. The first line runs from 0 to 19, so the
  // next begins at 20. The loop ends when no newline is left, and so does not measure text after
  // the last one.
  for (std::size_t end; (end = usage.find('\n', begin)) != std::string::npos; begin = end + 1)
    EXPECT_LE(end - begin, 79u) << usage.substr(begin, end - begin);
}

}  // namespace
}  // namespace mirexa
