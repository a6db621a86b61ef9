// The file-name dialog's patterns: any case of a letter, the list of file
// types, and the folder and name parts of a chosen path.
#include "system/file_patterns.h"

#include <gtest/gtest.h>

namespace mirexa {
namespace {

// Outside a set, a letter becomes a set of its two cases, lower case first. Inside one, the other
// case is added before the closing bracket, because sets do not nest: [ab] grows to [abAB]. The
// unclosed [x becomes [[][xX], where [[] is a set that holds just the bracket and so matches it
// literally.
TEST(FilePatterns, AnyCasePattern) {
  const struct {
    const char* label;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"glossaries", "*.MRX", "*.[mM][rR][xX]"},
      {"lower case gives the same", "*.mrx", "*.[mM][rR][xX]"},
      {"wildcards and digits kept", "a?1*", "[aA]?1*"},
      {"a set gains the other case", "[ab].c", "[abAB].[cC]"},
      {"a negated set too", "[!x]y", "[!xX][yY]"},
      {"a range gains the other range", "[a-c]", "[a-cA-C]"},
      {"a ']' first in a set belongs to it", "[]a]", "[]aA]"},
      {"an unclosed bracket stays a plain one", "[x", "[[][xX]"},
      {"bytes beyond ASCII kept", "caf\xe9.MRX", "[cC][aA][fF]\xe9.[mM][rR][xX]"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AnyCasePattern(c.pattern), c.expected) << c.label;
}

// A buffer that gives no pattern, be it empty or a plain name such as words.txt, falls back to the
// glossary type. A pattern that stands for everything yields the "All files" entry alone, so that
// it is not listed twice.
TEST(FilePatterns, DialogNameFilters) {
  const NameFilter glossaries{"*.MRX", {"*.[mM][rR][xX]"}};
  const NameFilter all{"All files", {"*"}};
  EXPECT_EQ(DialogNameFilters("*.MRX"), (std::vector<NameFilter>{glossaries, all}));
  EXPECT_EQ(DialogNameFilters(""), (std::vector<NameFilter>{glossaries, all}));
  EXPECT_EQ(DialogNameFilters("words.txt"), (std::vector<NameFilter>{glossaries, all}));
  EXPECT_EQ(DialogNameFilters("*.TXT"),
            (std::vector<NameFilter>{{"*.TXT", {"*.[tT][xX][tT]"}}, all}));
  EXPECT_EQ(DialogNameFilters("*"), std::vector<NameFilter>{all});
  EXPECT_EQ(DialogNameFilters("*.*"), std::vector<NameFilter>{all});
}

TEST(FilePatterns, OfferedNameFilters) {
  const NameFilter csv{"*.csv", {"*.[cC][sS][vV]"}};
  const NameFilter tsv{"*.tsv", {"*.[tT][sS][vV]"}};
  const NameFilter both{"*.csv *.tsv", {"*.[cC][sS][vV]", "*.[tT][sS][vV]"}};
  const NameFilter all{"All files", {"*"}};
  // Opening lists the kinds together first; saving picks one of them.
  EXPECT_EQ(OfferedNameFilters("*.csv *.tsv", true),
            (std::vector<NameFilter>{both, csv, tsv, all}));
  // The doubled space separates the kinds as a single one does and adds no empty filter.
  EXPECT_EQ(OfferedNameFilters("*.csv  *.tsv", false), (std::vector<NameFilter>{csv, tsv, all}));
  // With one kind, a joint entry would only repeat it, so even opening lists it once.
  EXPECT_EQ(OfferedNameFilters("*.csv", true), (std::vector<NameFilter>{csv, all}));
}

// The folder keeps its closing slash, so the two parts joined give the path back: "/a/b/" and
// "c.mrx".
TEST(FilePatterns, FolderAndNameOfAPath) {
  EXPECT_EQ(FolderOf("/a/b/c.mrx"), "/a/b/");
  EXPECT_EQ(FileNamePart("/a/b/c.mrx"), "c.mrx");
  EXPECT_EQ(FolderOf("/c.mrx"), "/");
  EXPECT_EQ(FolderOf("/a/b/"), "/a/b/");
  EXPECT_EQ(FileNamePart("/a/b/"), "");
  EXPECT_EQ(FolderOf("c.mrx"), "");
  EXPECT_EQ(FileNamePart("c.mrx"), "c.mrx");
}

TEST(FilePatterns, WhereADialogStartsAndWhatATypedNameTakes) {
  struct Case {
    const char* buffer;
    const char* folder;
    const char* preset;
  } cases[] = {
      {"/home/a/*.MRX", "/home/a", ""},
      {"/home/a/g.mrx", "/home/a", "g.mrx"},
      {"*.MRX", "/work", ""},
      {"g.mrx", "/work", "g.mrx"},
      {"sub/g.mrx", "/work/sub", "g.mrx"},
      {"/g.mrx", "/", "g.mrx"},
      {"", "/work", ""},
      {"/home/a/", "/home/a", ""},
      {"/d/caf\xe9.MRX", "/d", "caf\xe9.MRX"},
  };
  // Here the folder has no closing slash, except for the root itself. A relative buffer is placed
  // under the given directory, so sub/g.mrx starts in /work/sub. A name with a wildcard is a
  // pattern and leaves the preset empty.
  for (const Case& c : cases) {
    const FileDialogStart start = FileDialogStartOf(c.buffer, "/work");
    EXPECT_EQ(start.folder, c.folder) << c.buffer;
    EXPECT_EQ(start.presetName, c.preset) << c.buffer;
  }
  // The suffix comes out as plain csv although the pattern spells each letter as a set. Two kinds
  // leave no single suffix to choose, and "*" names none, so both give an empty one.
  EXPECT_EQ(TypedNameSuffix({"*.csv", {"*.[cC][sS][vV]"}}), "csv");
  EXPECT_EQ(TypedNameSuffix({"*.csv *.tsv", {"*.csv", "*.tsv"}}), "");
  EXPECT_EQ(TypedNameSuffix({"All files", {"*"}}), "");
}

}  // namespace
}  // namespace mirexa
