// The replace's plan over a glossary and the step that applies it.
#include "document/entry_replace.h"

#include <algorithm>

#include "document/entry_filter.h"
#include "entry/entry_line.h"
#include "entry/line_batch.h"

namespace mirexa {

namespace {

// The bytes before the description: column 1, the key, column 9.
constexpr std::size_t DescriptionStart = DescriptionColumn - 1;

bool IsTrailingSpace(char c) { return c == ' ' || (c >= 9 && c <= 12); }

// LocateLine, starting from the index `hint` where the line is expected to
// be near (a replaced line's own place: a new description keeps its key,
// so it stays among the lines of that key): steps of 1, 2, 4 ... away from
// the hint bracket it, and a binary search finishes.
LocateResult LocateNear(const EntryList& list, std::string_view line, int hint) {
  const int count = list.LineCount();
  int low = 0;
  int high = count;  // the line's place lies in [low, high]
  if (hint >= 0 && hint < count) {
    if (CompareLines(list.LineAt(hint), line) < 0) {
      low = hint + 1;
      for (int step = 1; low < count; step *= 2) {
        const int probe = std::min(count - 1, hint + step);
        if (CompareLines(list.LineAt(probe), line) >= 0) {
          high = probe;
          break;
        }
        low = probe + 1;
      }
    } else {
      high = hint;
      for (int step = 1; high > 0; step *= 2) {
        const int probe = std::max(0, hint - step);
        if (CompareLines(list.LineAt(probe), line) < 0) {
          low = probe + 1;
          break;
        }
        high = probe;
      }
    }
  }
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareLines(list.LineAt(middle), line) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return {low < count && list.LineAt(low) == line, low};
}

}  // namespace

bool ReplaceQuery::ReplacementHoldsLineEnd() const {
  return replace.find_first_of(std::string_view("\r\n\x1a\0", 4)) != std::string::npos;
}

std::string_view OutcomeText(ReplaceOutcome outcome) {
  switch (outcome) {
    case ReplaceOutcome::Changes:
      return "Replaced";
    case ReplaceOutcome::Merges:
      return "Merges with an identical line";
    case ReplaceOutcome::DescriptionTooLong:
      return "Left out: description over 69 characters";
    case ReplaceOutcome::LineTooLong:
      return "Left out: line over 255 characters";
    case ReplaceOutcome::EmptyDescription:
      return "Left out: empty description";
    case ReplaceOutcome::EmptyLine:
      return "Left out: empty line";
  }
  return "";
}

EntryReplace::EntryReplace(const EntryList& list, std::vector<int> scope)
    : list_(list), scope_(std::move(scope)) {}

void EntryReplace::SetQuery(ReplaceQuery query) {
  // The same query again (the dialog opening on the remembered one) has
  // its plan already.
  if (planned_ && query == query_) return;
  query_ = std::move(query);
  Plan();
}

void EntryReplace::SetScopeOnly(bool only) {
  if (only == scopeOnly_) return;
  scopeOnly_ = only;
  Plan();
}

int EntryReplace::ReplacedCount() const {
  return Count(ReplaceOutcome::Changes) + Count(ReplaceOutcome::Merges);
}

bool EntryReplace::Replace(std::string_view line, std::string& out) const {
  const std::size_t start = query_.where == ReplaceWhere::Descriptions ? DescriptionStart : 0;
  if (line.size() <= start) return false;
  const std::string& find = query_.find;
  const auto next = [&](std::size_t from) {
    return query_.matchCase ? line.find(find, from) : FindFolded(line, folded_, from);
  };
  std::size_t at = next(start);
  if (at == std::string_view::npos) return false;
  out.assign(line.substr(0, at));
  std::size_t done = at;
  while (at != std::string_view::npos) {
    out.append(line.substr(done, at - done));
    out.append(query_.replace);
    done = at + find.size();
    at = next(done);
  }
  out.append(line.substr(done));
  if (start > 0)
    while (out.size() > start && IsTrailingSpace(out.back())) out.pop_back();
  return out != line;
}

void EntryReplace::Plan() {
  planned_ = true;
  rows_.clear();
  kept_.clear();
  bytes_.clear();
  std::fill(std::begin(counts_), std::end(counts_), 0);
  mergedAway_ = 0;
  if (query_.find.empty() || query_.ReplacementHoldsLineEnd()) return;
  // The folded text, once; the exact one is searched as it is.
  folded_.clear();
  for (char c : query_.find)
    folded_.push_back(static_cast<char>(FoldCase(static_cast<unsigned char>(c))));

  const bool descriptions = query_.where == ReplaceWhere::Descriptions;
  std::string out;
  const auto consider = [&](int index) {
    if (!Replace(list_.LineAt(index), out)) return;
    ReplaceRow row;
    row.index = index;
    if (descriptions && out.size() == DescriptionStart)
      row.outcome = ReplaceOutcome::EmptyDescription;
    else if (descriptions && out.size() > DescriptionStart + DescriptionWidth)
      row.outcome = ReplaceOutcome::DescriptionTooLong;
    else if (out.empty())
      row.outcome = ReplaceOutcome::EmptyLine;
    else if (out.size() > static_cast<std::size_t>(MaxLineLength))
      row.outcome = ReplaceOutcome::LineTooLong;
    row.offset = static_cast<std::uint32_t>(bytes_.size());
    // A line too long to be replaced is kept only as far as a line goes
    // and a byte more: a replace that multiplies every line must not
    // multiply the plan's memory.
    row.length = static_cast<std::uint16_t>(std::min<std::size_t>(out.size(), MaxLineLength + 1));
    bytes_.append(out, 0, row.length);
    rows_.push_back(row);
  };
  if (scopeOnly_) {
    for (int index : scope_)
      if (index >= 0 && index < list_.LineCount()) consider(index);
  } else {
    for (int index = 0; index < list_.LineCount(); ++index) consider(index);
  }

  // A new line merges with a line that stays (one that does not hold the
  // text, or is left out) and with the other new lines equal to it.
  // The row of each list index that is replaced, or -1.
  std::vector<int> rowOf(static_cast<std::size_t>(list_.LineCount()), -1);
  std::vector<ReplaceRow*> going;
  going.reserve(rows_.size());
  kept_.assign(rows_.size(), 0);
  for (ReplaceRow& row : rows_) {
    if (!Replaced(row.outcome)) continue;
    rowOf[static_cast<std::size_t>(row.index)] = static_cast<int>(&row - rows_.data());
    going.push_back(&row);
  }
  const auto less = [this](const ReplaceRow* a, const ReplaceRow* b) {
    return CompareLines(NewLine(*a), NewLine(*b)) < 0;
  };
  if (!std::is_sorted(going.begin(), going.end(), less))
    std::stable_sort(going.begin(), going.end(), less);
  for (std::size_t i = 0; i < going.size();) {
    const std::string_view line = NewLine(*going[i]);
    std::size_t j = i + 1;
    while (j < going.size() && NewLine(*going[j]) == line) ++j;
    const LocateResult where = LocateNear(list_, line, going[i]->index);
    const int there = where.found ? rowOf[static_cast<std::size_t>(where.index)] : -1;
    const bool staying = where.found && there < 0;
    if (staying || j - i > 1) {
      for (std::size_t k = i; k < j; ++k) going[k]->outcome = ReplaceOutcome::Merges;
      mergedAway_ += static_cast<int>(staying ? j - i : j - i - 1);
    }
    // The glossary holds the line already, and keeps it: the step neither
    // puts it in nor (where it is a replaced line's old one) takes it out.
    if (where.found) {
      for (std::size_t k = i; k < j; ++k)
        kept_[static_cast<std::size_t>(going[k] - rows_.data())] |= NewLineThere;
      if (there >= 0) kept_[static_cast<std::size_t>(there)] |= OldLineStays;
    }
    i = j;
  }
  for (const ReplaceRow& row : rows_) ++counts_[static_cast<int>(row.outcome)];
}

EntryEdit EntryReplace::Edit() const {
  LineBatch removed;
  LineBatch added;
  const std::size_t n = static_cast<std::size_t>(ReplacedCount());
  removed.Reserve(n, n * 48);
  added.Reserve(n, bytes_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ReplaceRow& row = rows_[i];
    if (!Replaced(row.outcome)) continue;
    if ((kept_[i] & OldLineStays) == 0) removed.Add(OldLine(row));
    if ((kept_[i] & NewLineThere) == 0) added.Add(NewLine(row));
  }
  // Every line to take out is in the list, no line to put in is, and none
  // is both.
  return EntryEdit::ForList("Replace", std::move(removed), std::move(added));
}

LineBatch EntryReplace::ScopeAfter() const {
  LineBatch lines;
  // Both the scope and the rows ascend by list index: one walk.
  auto row = rows_.begin();
  for (int index : scope_) {
    if (index < 0 || index >= list_.LineCount()) continue;
    while (row != rows_.end() && row->index < index) ++row;
    const bool replaced = row != rows_.end() && row->index == index && Replaced(row->outcome);
    lines.Add(replaced ? NewLine(*row) : list_.LineAt(index));
  }
  return lines;
}

std::string EntryReplace::LineAfter(std::string_view line) const {
  const LocateResult where = list_.LocateLine(line);
  if (where.found) {
    const auto row =
        std::lower_bound(rows_.begin(), rows_.end(), where.index,
                         [](const ReplaceRow& r, int index) { return r.index < index; });
    if (row != rows_.end() && row->index == where.index && Replaced(row->outcome))
      return std::string(NewLine(*row));
  }
  return std::string(line);
}

}  // namespace mirexa
