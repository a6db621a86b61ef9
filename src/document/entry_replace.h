// Replace: what putting one text in place of another in a glossary's lines
// would do, worked out before anything changes (the plan that the preview
// shows), and the one edit step that does it.
//
// The text is looked for in the descriptions (from column 10 to the end of
// the line) or in whole lines, with the case of ASCII and Windows-1252
// letters folded as the filter folds it, or exactly; every occurrence is
// replaced, left to right, none overlapping. A new description loses its
// trailing white space, as a typed one does; a whole line is taken as the
// replace leaves it. A line that would no longer fit (a description past
// its 69 characters, a line past 255), or that would be left without a
// description or without any byte, is left out and says why; a line that
// would become identical to another line of the glossary merges into it.
//
//   EntryReplace replace(list, {});   // every entry
//   replace.SetQuery({"colour", "color", ReplaceWhere::Descriptions, false});
//   EntryEdit step = replace.Edit();  // "Replace", one undo step
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_edit.h"
#include "entry/entry_list.h"
#include "entry/line_batch.h"

namespace mirexa {

enum class ReplaceWhere : std::uint8_t {
  Descriptions,  // columns 10 to the end of the line; the key stays
  WholeLine,     // every byte of the line
};

struct ReplaceQuery {
  std::string find;     // bytes; nothing is replaced while it is empty
  std::string replace;  // bytes
  ReplaceWhere where = ReplaceWhere::Descriptions;
  bool matchCase = false;

  // A glossary file cannot hold a CR, an LF, a Ctrl-Z or a NUL inside a
  // line: a replacement holding one replaces nothing.
  bool ReplacementHoldsLineEnd() const;
  friend bool operator==(const ReplaceQuery&, const ReplaceQuery&) = default;
};

// What becomes of a line that holds the text.
enum class ReplaceOutcome : std::uint8_t {
  Changes,             // replaced
  Merges,              // replaced, and identical to another line: they become one
  DescriptionTooLong,  // left out: the description would pass its 69 characters
  LineTooLong,         // left out: the line would pass 255 bytes
  EmptyDescription,    // left out: nothing would be left of the description
  EmptyLine,           // left out: nothing would be left of the line
};
inline constexpr int ReplaceOutcomeCount = 6;

// Whether a line with this outcome is replaced.
inline bool Replaced(ReplaceOutcome outcome) {
  return outcome == ReplaceOutcome::Changes || outcome == ReplaceOutcome::Merges;
}
// What the user is told of an outcome ("Merges with an identical line",
// "Left out: description over 69 characters", ...).
std::string_view OutcomeText(ReplaceOutcome outcome);

// One line that holds the text: its list index, and its new bytes.
struct ReplaceRow {
  int index = 0;
  ReplaceOutcome outcome = ReplaceOutcome::Changes;
  std::uint32_t offset = 0;  // of the new line in the plan's bytes
  // Of the new line, whose bytes past the 256th are not kept (such a line
  // is left out as too long).
  std::uint16_t length = 0;
};

// A replace over one glossary while its preview is shown: the list (which
// must stay unchanged while this lives), the entries it may change, the
// query and the plan under that query.
class EntryReplace {
 public:
  // `scope` holds the ascending list indices of the entries that the
  // replace changes while it looks at them only (SetScopeOnly): the
  // selected entries. It starts looking at every entry.
  EntryReplace(const EntryList& list, std::vector<int> scope);

  // Works the plan out for `query`.
  void SetQuery(ReplaceQuery query);
  const ReplaceQuery& Query() const { return query_; }
  // Looks at the scope's entries only (true) or at every entry (false).
  void SetScopeOnly(bool only);
  bool ScopeOnly() const { return scopeOnly_; }
  // The number of entries in the scope.
  int ScopeSize() const { return static_cast<int>(scope_.size()); }

  // The lines that hold the text, in list order, and their outcomes.
  const std::vector<ReplaceRow>& Rows() const { return rows_; }
  std::string_view OldLine(const ReplaceRow& row) const { return list_.LineAt(row.index); }
  // The new line; for a line too long, its first 256 bytes.
  std::string_view NewLine(const ReplaceRow& row) const {
    return std::string_view(bytes_).substr(row.offset, row.length);
  }
  int Count(ReplaceOutcome outcome) const { return counts_[static_cast<int>(outcome)]; }
  // Lines replaced (Changes and Merges) and lines left out.
  int ReplacedCount() const;
  int LeftOutCount() const { return static_cast<int>(rows_.size()) - ReplacedCount(); }
  // The number of entries the glossary loses by merges: the replaced lines
  // less the new lines that the glossary did not hold and that no other
  // replaced line gives too.
  int MergedAway() const { return mergedAway_; }

  // The step that does the plan: the replaced lines out, their new lines in.
  EntryEdit Edit() const;
  // Where the line `line` of the glossary goes: its new line when it is
  // replaced, else itself.
  std::string LineAfter(std::string_view line) const;
  // The lines of the scope's entries after the plan: each replaced one as
  // its new line, the others as they are.
  LineBatch ScopeAfter() const;

 private:
  void Plan();
  // The new line for `line`, or false when the text is not in it or the
  // replace gives the same bytes back.
  bool Replace(std::string_view line, std::string& out) const;

  const EntryList& list_;
  std::vector<int> scope_;
  bool scopeOnly_ = false;
  bool planned_ = false;  // the plan is of query_ and scopeOnly_
  ReplaceQuery query_;
  std::string folded_;  // the text to find, case folded
  std::vector<ReplaceRow> rows_;
  // For each row, what of it the glossary keeps as it is: its new line is
  // in the glossary already, or its old line is another row's new line.
  static constexpr std::uint8_t NewLineThere = 1;
  static constexpr std::uint8_t OldLineStays = 2;
  std::vector<std::uint8_t> kept_;
  std::string bytes_;
  int counts_[ReplaceOutcomeCount] = {};
  int mergedAway_ = 0;
};

}  // namespace mirexa
