// The document window and its file as other programs change it: following
// the file, the bar about it, taking the other version or parts of it, and
// the earlier versions that saves kept.
#include <ctime>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_text.h"
#include "system/file_versions.h"
#include "system/program_names.h"

namespace mirexa {

namespace {

constexpr std::string_view NoVersionsMessage = "No earlier versions of this glossary were kept.";
constexpr std::string_view VersionUnreadableMessage = "This version can no longer be read.";
constexpr std::string_view NothingDiffersMessage =
    "The other version holds the same entries as the window.";

// The local date and time of a moment of the wall clock.
std::string LocalTimeText(std::int64_t wallNanoseconds) {
  const auto seconds = static_cast<std::time_t>(wallNanoseconds / 1000000000);
  std::tm local{};
  char text[32] = {};
  if (localtime_r(&seconds, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
    return "?";
  return text;
}

// The file whose versions a document's name keeps: links followed.
std::string VersionTarget(const std::string& fileName, FileOps& ops) {
  std::string target = SaveTarget(fileName, ops);
  return target.empty() ? fileName : target;
}

}  // namespace

void DocumentWindow::SetNotice(FileNotice notice) {
  if (notice_ == notice) return;
  notice_ = notice;
  if (WindowElement* element = Element()) element->ShowFileNotice(notice);
}

void DocumentWindow::FollowFile() {
  if (OwnedList() == nullptr || FileName().empty() || unreadable_) return;
  const FileIdentity now = IdentityOf(FileName(), frame_.Files());
  if (now == document_.DiskIdentity()) {
    // As the window last read or wrote it: whatever the bar said is over.
    seen_ = now;
    SetNotice(FileNotice::None);
    return;
  }
  if (seen_.has_value() && now == *seen_) return;
  seen_ = now;
  if (!now.exists) {
    // A name that never had a file is no file that went.
    if (document_.DiskIdentity().exists) SetNotice(FileNotice::Vanished);
    return;
  }
  if (IsModified())
    SetNotice(FileNotice::Changed);
  else
    ReloadFromFile();
}

std::unique_ptr<EntryList> DocumentWindow::ReadFileNow(FileIdentity& identity, bool& partial) {
  // The identity is taken before the bytes: a change while they are read
  // is a later version, which the watch reports again.
  identity = IdentityOf(FileName(), frame_.Files());
  seen_ = identity;
  partial = false;
  if (!identity.exists) {
    SetNotice(FileNotice::Vanished);
    return nullptr;
  }
  ReadReport report;
  std::unique_ptr<EntryList> list = LoadEntryFile(FileName(), *this, frame_.Files(), &report);
  if (report.status != ReadStatus::Read) return nullptr;
  partial = report.partial;
  return list;
}

void DocumentWindow::HoldsFile(const FileIdentity& identity, bool partial) {
  document_.SetPartial(partial);
  document_.SetDiskIdentity(identity);
  seen_ = identity;
  SetModified(false);
  ShowCaption();
  SetNotice(FileNotice::None);
}

bool DocumentWindow::TakeDiff(const GlossaryDiff& diff, std::string name) {
  const EntryList* list = OwnedList();
  if (list == nullptr) return false;
  const bool hadRows = RowCount() > 0;
  const std::string current(hadRows ? GetLine(CurrentRow()).View() : std::string_view{});
  const int indexBefore = MapToSource(CurrentRow());
  EntryEdit step = DiffEdit(diff, std::move(name));
  const EditResult result = document_.Apply(step);
  if (result == EditResult::Full) {
    GetPlatform().AppMessageBox(Element(), GlossaryFullMessage, Names().ExeName, MbStop);
    return false;
  }
  if (result != EditResult::Applied) return true;
  if (hadRows) {
    // The entry itself where it is still there and shown, else the first
    // shown one at or after its place.
    const LocateResult where = list->LocateLine(current);
    const int row = where.found ? view_.MapFromSource(where.index) : -1;
    SetCurrentRow(row >= 0 ? row : view_.RowAtOrAfter(where.index));
  } else {
    SetCurrentRow(0);
  }
  if (filterOpen_) NotifyFilter(false);
  RecordStep(std::move(step), indexBefore);
  if (WindowElement* element = Element()) element->Invalidate(true);
  return true;
}

void DocumentWindow::ReloadFromFile() {
  if (OwnedList() == nullptr || FileName().empty()) return;
  FileIdentity identity;
  bool partial = false;
  const std::unique_ptr<EntryList> fresh = ReadFileNow(identity, partial);
  if (fresh == nullptr) return;
  if (!TakeDiff(DiffGlossaries(*OwnedList(), *fresh), "Reload")) return;
  HoldsFile(identity, partial);
}

void DocumentWindow::ShowOutsideChanges() {
  if (OwnedList() == nullptr || FileName().empty()) return;
  FileIdentity identity;
  bool partial = false;
  const std::unique_ptr<EntryList> fresh = ReadFileNow(identity, partial);
  if (fresh == nullptr) return;
  GlossaryDiff diff = DiffGlossaries(*OwnedList(), *fresh);
  if (diff.Empty()) {
    // The other program wrote what the window holds: nothing is unsaved.
    GetPlatform().AppMessageBox(Element(), NothingDiffersMessage, Names().ExeName, MbInformation);
    HoldsFile(identity, partial);
    return;
  }
  if (GetPlatform().ChangesPreviewDialog(Element(), FileName(), diff) != IdOk) return;
  const bool all = diff.TakesAll();
  if (!TakeDiff(diff, all ? "Reload" : "Take Changes")) return;
  if (all)
    HoldsFile(identity, partial);
  else
    SetNotice(FileNotice::None);
}

void DocumentWindow::KeepMine() { SetNotice(FileNotice::None); }

void DocumentWindow::ShowVersions() {
  const EntryList* list = OwnedList();
  if (list == nullptr) return;
  FileOps& files = frame_.Files();
  const std::string folder = VersionFolderOf(Names().StateDirectory);
  // The versions of the saves made since the last idle pass count too.
  KeepPendingVersions(files);
  const std::vector<VersionInfo> versions =
      FileName().empty() ? std::vector<VersionInfo>{}
                         : ListVersions(folder, VersionTarget(FileName(), files), files);
  if (versions.empty()) {
    GetPlatform().AppMessageBox(Element(), NoVersionsMessage, Names().ExeName, MbInformation);
    return;
  }
  // Each version's figures against the window as it is now.
  std::vector<VersionRow> rows;
  std::vector<std::unique_ptr<EntryList>> lists;
  for (const VersionInfo& version : versions) {
    std::string bytes;
    VersionRow row{LocalTimeText(version.wallNanoseconds), 0, 0, 0};
    std::unique_ptr<EntryList> content;
    if (ReadVersion(folder, version, bytes, files)) {
      content = EntryListFromBytes(bytes);
      const GlossaryDiff diff = DiffGlossaries(*list, *content);
      row.entries = content->LineCount();
      row.added = static_cast<int>(diff.added.size() + diff.changed.size());
      row.removed = static_cast<int>(diff.removed.size() + diff.changed.size());
    }
    rows.push_back(std::move(row));
    lists.push_back(std::move(content));
  }
  int chosen = 0;
  if (GetPlatform().VersionsDialog(Element(), FileName(), rows, chosen) != IdOk) return;
  if (chosen < 0 || chosen >= static_cast<int>(lists.size())) return;
  if (lists[static_cast<std::size_t>(chosen)] == nullptr) {
    GetPlatform().AppMessageBox(Element(), VersionUnreadableMessage, Names().ExeName, MbStop);
    return;
  }
  GlossaryDiff diff = DiffGlossaries(*list, *lists[static_cast<std::size_t>(chosen)]);
  if (diff.Empty()) {
    GetPlatform().AppMessageBox(Element(), NothingDiffersMessage, Names().ExeName, MbInformation);
    return;
  }
  if (GetPlatform().ChangesPreviewDialog(Element(), rows[static_cast<std::size_t>(chosen)].when,
                                         diff) != IdOk)
    return;
  TakeDiff(diff, "Take Version");
}

}  // namespace mirexa
