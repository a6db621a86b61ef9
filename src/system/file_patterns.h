// What the program asks of any file-name dialog, as bytes: the glossaries'
// pattern in a form that every desktop's dialog reads without regard to
// case, the list of file types, and the folder a dialog starts in. The
// toolkit that shows the dialog only applies these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirexa {

// The glossaries' pattern, and the extension added to a typed name without one.
inline constexpr std::string_view GlossaryPattern = "*.MRX";
inline constexpr std::string_view GlossarySuffix = "mrx";

// A glob pattern that matches every case of its ASCII letters: "*.MRX" gives
// "*.[mM][rR][xX]". The desktops' own dialogs (GTK's, the portal's) compare
// name filters case-sensitively, and a bracket per letter is the one form
// that all of them and Qt's own dialog read alike. Letters inside a bracket
// expression gain their other case there ("[ab]" gives "[abAB]"); other
// bytes and wildcards are kept.
std::string AnyCasePattern(std::string_view pattern);

// One entry of a dialog's list of file types: the text the user sees and the
// patterns it stands for.
struct NameFilter {
  std::string label;
  std::vector<std::string> patterns;
  friend bool operator==(const NameFilter&, const NameFilter&) = default;
};

// The list of file types for a dialog whose buffer ends in `name`: a pattern
// ("*.MRX") lists its own files first and a plain name (or none) the
// glossaries; "All files" comes last. The label is the pattern as written,
// the patterns match it in any case. A pattern that matches everything ("*",
// "*.*") gives "All files" alone.
std::vector<NameFilter> DialogNameFilters(std::string_view name);

// The list of file types for a dialog that offers other kinds of file than
// glossaries: `patterns` are blank-separated ("*.csv *.tsv"); each is a type
// of its own, labelled as written and matched in any case. For opening, a
// type of them all comes first; "All files" comes last.
std::vector<NameFilter> OfferedNameFilters(std::string_view patterns, bool opening);

// The extension that a name typed without one takes while `type` is chosen
// in a dialog that offers other kinds of file than glossaries: the label's,
// for a label that is one pattern such as "*.csv"; empty for the others
// ("All files", a type of several patterns).
std::string TypedNameSuffix(const NameFilter& type);

// Where a file-name dialog opened on `buffer` (a path or a pattern) starts:
// the buffer's folder, taken against `cwd` when it is relative and `cwd`
// itself when the buffer has none, and the name to preselect, none for a
// pattern.
struct FileDialogStart {
  std::string folder;
  std::string presetName;
};
FileDialogStart FileDialogStartOf(std::string_view buffer, std::string_view cwd);

// Whether a file-name part holds a wildcard.
bool IsPattern(std::string_view name);

// The folder part of a path, with its trailing separator: "/a/b/c.mrx" gives
// "/a/b/", "/c.mrx" gives "/"; a bare name gives "".
std::string FolderOf(std::string_view path);
// The file-name part of a path: everything after the last separator.
std::string_view FileNamePart(std::string_view path);

}  // namespace mirexa
