// The desktop settings file: which glossaries were open and how their
// windows stood. The layout is described in doc/settings-file.md.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/main_frame.h"
#include "system/program_names.h"

namespace mirexa {

bool MainFrame::LoadDesktop() {
  const ProgramNames& names = Names();
  ObjectStream stream = ObjectStream::OpenForReading(names.SettingsFile, registry_, Files());
  if (stream.Status() == StreamOk) {
    const std::string header = stream.ReadString();
    // A file of another program or version is left alone: nothing is
    // restored, and the frame starts empty.
    if (stream.Status() == StreamOk && header == names.SettingsHeader) {
      DestroyAllDocuments();
      unreadableRecords_.clear();
      ReadDocuments(stream);
      if (stream.Status() == StreamOk) CreateRestoredWindows();
    }
  }
  stream.Close();

  if (stream.Status() == StreamOk) return true;
  // Documents read before the damage showed are not kept: a desktop that is
  // only partly there would be mistaken for the whole one. The frame then
  // starts with one new document as after any failed load.
  DestroyAllDocuments();
  unreadableRecords_.clear();
  if (stream.Status() == StreamInitError) return false;  // missing: silent
  GetPlatform().AppMessageBox(
      Element(),
      "Unable to load setup file\r" + names.SettingsFile + "\r" + StreamStatusText(stream),
      names.ExeName, MbStop);
  return false;
}

void MainFrame::ReadDocuments(ObjectStream& stream) {
  const std::uint16_t count = stream.ReadU16();
  for (std::uint16_t i = 0; i < count && stream.Status() == StreamOk; ++i) {
    std::unique_ptr<Streamable> object = stream.ReadObject();
    if (stream.Status() != StreamOk || object == nullptr) continue;
    auto* document = dynamic_cast<DocumentWindow*>(object.get());
    if (document == nullptr) {
      // A registered type that is not a document (a font, a bare list)
      // where a document belongs: the file is damaged.
      stream.SetError(StreamGetUnregistered, object->StreamType());
      return;
    }
    object.release();
    AdoptDocument(std::unique_ptr<DocumentWindow>(document));
  }
}

void MainFrame::CreateRestoredWindows() {
  Platform& platform = GetPlatform();
  const std::vector<DocumentWindow*> documents = DocumentsOldestFirst();

  // A document whose flags ask for no screen window counts as created. So
  // does one whose file exists but could not be read: it gets no window,
  // but its record is kept for the next start (see unreadableRecords_).
  std::unordered_set<DocumentWindow*> kept;
  auto create = [&platform, &kept](DocumentWindow& document) {
    if ((document.Flags & WfAutoCreate) == 0) return true;
    if (document.Unreadable()) {
      kept.insert(&document);
      return true;
    }
    return platform.CreateMdiChild(document) != nullptr;
  };

  // The first document with each stacking number, found in one pass: a
  // damaged file may hold thousands of documents.
  std::unordered_map<std::uint16_t, DocumentWindow*> firstWithNumber;
  for (DocumentWindow* document : documents)
    firstWithNumber.emplace(document->StackingNumber, document);

  // Bottom-most first, so that the last one created is on top and active.
  platform.BeginMdiBatch();
  for (std::uint16_t number = 1; number != 0; ++number) {
    const auto it = firstWithNumber.find(number);
    if (it == firstWithNumber.end() || !create(*it->second)) break;
  }
  for (DocumentWindow* document : documents)
    if (document->StackingNumber == 0 && !create(*document)) break;
  platform.EndMdiBatch();

  // A document left without a screen window could be neither seen nor
  // closed, yet would count as open; it goes (its file is untouched).
  // Newest first, so that each one leaves the frame's list from its end.
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    if ((*it)->Element() != nullptr) continue;
    if (kept.contains(*it))
      unreadableRecords_.insert(unreadableRecords_.begin(), ReleaseDocument(*it));
    else
      DestroyDocument(*it);
  }
}

void MainFrame::NumberByStacking() {
  for (const auto& document : Documents()) document->StackingNumber = 0;
  std::uint16_t number = 0;
  // The records of files that could not be read come back at the bottom.
  for (const auto& record : unreadableRecords_) record->StackingNumber = ++number;
  for (WindowElement* element : GetPlatform().MdiStackingOrder())
    if (DocumentWindow* document = DocumentOf(element); document != nullptr)
      document->StackingNumber = ++number;
}

void MainFrame::SaveDesktop() {
  const ProgramNames& names = Names();
  ObjectStream stream = ObjectStream::Create(names.SettingsFile, registry_, Files());
  stream.WriteString(names.SettingsHeader);
  NumberByStacking();
  stream.WriteU16(static_cast<std::uint16_t>(unreadableRecords_.size() + Documents().size()));
  for (const auto& record : unreadableRecords_) stream.WriteObject(record.get());
  for (const auto& document : Documents()) stream.WriteObject(document.get());
  // Close saves atomically: a failure leaves the previous file as it was.
  stream.Close();

  if (stream.Status() == StreamOk) return;
  GetPlatform().AppMessageBox(
      Element(),
      "Unable to save setup file\r" + names.SettingsFile + "\r" + StreamStatusText(stream),
      names.ExeName, MbStop);
}

}  // namespace mirexa
