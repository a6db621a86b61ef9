// The main frame: its documents, its command table, the Help boxes and the
// frame's step of command availability. The settings file is in
// settings_file.cpp.
#include "app/main_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "document/command_availability.h"
#include "resources/commands.h"
#include "system/file_versions.h"
#include "system/program_names.h"
#include "system/safe_save.h"

namespace mirexa {

namespace {

// What the Memory usage box reports, from the system's figures.
//
// Free memory is what new allocations can still get without pushing other
// programs out (on Linux the kernel's MemAvailable estimate).
//
// Largest block is the largest single allocation that could succeed and be
// used: no larger than the free memory, and no larger than what the address
// space still allows, that is the address-space limit (RLIMIT_AS, or the
// size of the address space itself when there is none) less what the
// process maps already. No allocation is tried: a trial would only measure
// the kernel's overcommit policy, and on a 64-bit system almost any size
// "succeeds" until its pages are touched.
void MeasureMemory(const MemoryFigures& figures, unsigned long long& freeBytes,
                   unsigned long long& largestBytes) {
  freeBytes = figures.available;
  unsigned long long addressSpace = std::numeric_limits<std::uintptr_t>::max();
  if (figures.addressLimit != 0 && figures.addressLimit < addressSpace)
    addressSpace = figures.addressLimit;
  const unsigned long long headroom =
      addressSpace > figures.mapped ? addressSpace - figures.mapped : 0;
  largestBytes = freeBytes < headroom ? freeBytes : headroom;
}

}  // namespace

MainFrame::MainFrame(Platform& platform, TypeRegistry& registry, FileOps& files)
    : DocumentFrame(platform, files),
      registry_(registry),
      unsaved_(std::make_unique<UnsavedWork>(*this, Names().StateDirectory)) {
  SetStoredTitle("Mirexa");
  registry_.Register(DocumentWindowType,
                     [this](ObjectStream& stream) -> std::unique_ptr<Streamable> {
                       return std::make_unique<DocumentWindow>(stream, *this);
                     });
}

MainFrame::~MainFrame() {
  // Without EndProgram the files stay, as a killed program leaves them.
  unsaved_.reset();
  DestroyAllDocuments();
}

void MainFrame::SetUp(const std::vector<std::string>& files) {
  // Saves killed half way are undone before any file is read.
  RecoverInterruptedSaves(GetPlatform(), Element(), Files());
  SetUpWindows(files);
  if (!quitRequested_) OfferUnsavedWork();
}

void MainFrame::OfferUnsavedWork() {
  DocumentWindow* untouched = UntouchedOnlyDocument();
  const bool taken = unsaved_->OfferLeftovers([&](const std::string& fileName) -> DocumentWindow* {
    if (fileName.empty()) {
      if (untouched != nullptr) return std::exchange(untouched, nullptr);
    } else {
      // A window that took one content already keeps it: a second content
      // of the same file gets a window of its own.
      const std::string target = SaveTarget(fileName, Files());
      for (const auto& document : Documents())
        if (!document->IsModified() &&
            (document->FileName() == fileName ||
             (!target.empty() && SaveTarget(document->FileName(), Files()) == target)))
          return document.get();
    }
    if (quitRequested_) return nullptr;
    return CreateDocumentWindow(MakeDocument());
  });
  // As with files named at start: the one empty window gives way.
  if (taken && untouched != nullptr && UntouchedOnlyDocument() == nullptr &&
      !untouched->IsModified() && untouched->FileName().empty())
    DestroyDocument(untouched);
}

void MainFrame::SetUpWindows(const std::vector<std::string>& files) {
  if (LoadDesktop()) {
    if (!quitRequested_) OpenFiles(files);
    return;
  }
  if (quitRequested_) return;
  // A first start: the files named take the place of the one empty
  // document, and the first of them is shown as it would have been.
  if (OpenEach(files, true) || quitRequested_) return;
  std::unique_ptr<DocumentWindow> document = MakeDocument();
  document->Attr.style |= WsMaximize;
  CreateDocumentWindow(std::move(document));
}

bool ContinueAfterError(Platform& platform, int status) {
  char text[64];
  std::snprintf(text, sizeof text, "Error code = %d. Continue?", status);
  return platform.AppMessageBox(nullptr, text, "Application Error", MbStopYesNo) != IdNo;
}

std::unique_ptr<DocumentWindow> MainFrame::MakeDocument() {
  return std::make_unique<DocumentWindow>(*this);
}

DocumentWindow* MainFrame::AddDocumentWindow() { return CreateDocumentWindow(MakeDocument()); }

DocumentWindow* MainFrame::CreateDocumentWindow(std::unique_ptr<DocumentWindow> document) {
  DocumentWindow& adopted = AdoptDocument(std::move(document));
  if (GetPlatform().CreateMdiChild(adopted) != nullptr) return &adopted;

  if (!ContinueAfterError(GetPlatform(), InvalidWindowStatus)) quitRequested_ = true;
  DestroyDocument(&adopted);
  return nullptr;
}

void MainFrame::OpenFiles(const std::vector<std::string>& paths) {
  DocumentWindow* untouched = UntouchedOnlyDocument();
  if (OpenEach(paths, false) && untouched != nullptr && !quitRequested_) DestroyDocument(untouched);
}

DocumentWindow* MainFrame::UntouchedOnlyDocument() const {
  if (Documents().size() != 1) return nullptr;
  DocumentWindow* document = Documents().front().get();
  const bool empty = document->OwnedList() == nullptr || document->OwnedList()->LineCount() == 0;
  if (document->Element() == nullptr || !document->FileName().empty() || !empty ||
      document->IsModified() || document->History().CanUndo() || document->History().CanRedo())
    return nullptr;
  return document;
}

bool MainFrame::OpenEach(const std::vector<std::string>& paths, bool maximizeFirst) {
  bool opened = false;
  for (const std::string& path : paths) {
    std::unique_ptr<DocumentWindow> made = MakeDocument();
    if (maximizeFirst && !opened) made->Attr.style |= WsMaximize;
    DocumentWindow* document = CreateDocumentWindow(std::move(made));
    if (document == nullptr) {
      if (quitRequested_) return opened;
      continue;
    }
    // A file that exists but cannot be read gets no window.
    if (!document->OpenNamedFile(path)) {
      DestroyDocument(document);
      continue;
    }
    opened = true;
  }
  return opened;
}

void MainFrame::Command(CommandId commandId) {
  if (DocumentWindow* active = ActiveDocument();
      active != nullptr && active->HandleCommand(commandId))
    return;
  HandleCommand(commandId);
}

bool MainFrame::HandleCommand(CommandId commandId) {
  Platform& platform = GetPlatform();
  switch (commandId) {
    case CmdFileNew:
      AddDocumentWindow();
      return true;
    case CmdFileOpen:
      // A cancelled file dialog leaves the new, empty document open; a file
      // that exists but cannot be read opens no window.
      if (DocumentWindow* document = AddDocumentWindow();
          document != nullptr && !document->OpenFile())
        DestroyDocument(document);
      return true;
    case CmdSaveAll:
      SaveAll();
      return true;
    case CmdTileHorizontal:
      platform.ArrangeMdi(MdiArrangement::TileHorizontal);
      return true;
    case CmdTileVertical:
      platform.ArrangeMdi(MdiArrangement::TileVertical);
      return true;
    case CmdCascadeChildren:
      platform.ArrangeMdi(MdiArrangement::Cascade);
      return true;
    case CmdArrangeIcons:
      platform.ArrangeMdi(MdiArrangement::ArrangeIcons);
      return true;
    case CmdNext:
      platform.MdiNext(false);
      return true;
    case CmdPrevious:
      platform.MdiNext(true);
      return true;
    case CmdCloseChildren:
      CloseAll();
      return true;
    case CmdExit:
      platform.CloseMainWindow();
      return true;
    case CmdAbout:
      platform.AppMessageBox(Element(), AboutText(), "About this program", MbInformation);
      return true;
    case CmdMemoryUsage: {
      unsigned long long freeBytes = 0;
      unsigned long long largestBytes = 0;
      MeasureMemory(Files().Memory(), freeBytes, largestBytes);
      platform.AppMessageBox(Element(), MemoryUsageText(freeBytes, largestBytes), "Memory usage",
                             MbInformation);
      return true;
    }
    default:
      return false;
  }
}

std::vector<DocumentWindow*> MainFrame::DocumentsOldestFirst() const {
  std::vector<DocumentWindow*> documents;
  for (const auto& document : Documents()) documents.push_back(document.get());
  return documents;
}

void MainFrame::SaveAll() {
  // Every document is an MDI child; the mark is tested as the frame's other
  // children would not be documents.
  for (DocumentWindow* document : DocumentsOldestFirst())
    if ((document->Flags & WfMdiChild) != 0) document->SaveFile();
}

void MainFrame::CloseAll() {
  if (CanClose()) DestroyAllDocuments();
}

bool MainFrame::CanClose() {
  for (DocumentWindow* document : DocumentsOldestFirst())
    if (!document->QueryClose()) return false;
  return true;
}

void MainFrame::ShutDown() {
  SaveDesktop();
  DestroyAllDocuments();
}

bool MainFrame::QuerySessionEnd() { return CanClose(); }

bool MainFrame::RequestClose() {
  if (closing_ || ended_) return ended_;
  if (!sessionEnded_) {
    closing_ = true;
    const bool agreed = CanClose();
    closing_ = false;
    if (!agreed) return false;
  }
  EndProgram();
  return true;
}

void MainFrame::EndProgram() {
  if (ended_) return;
  ended_ = true;
  // Windows that were not asked keep their unsaved work for the next start.
  const bool keepUnsaved = sessionEnded_ && unaskedSessionEnd_;
  if (keepUnsaved) unsaved_->WriteAllNow();
  // Every document agreed when the session ended; the settings file stays
  // as it was.
  if (sessionEnded_)
    DestroyAllDocuments();
  else
    ShutDown();
  sessionEnded_ = false;
  unaskedSessionEnd_ = false;
  if (!keepUnsaved) unsaved_->RemoveAll();
  // The folders that this run saved into and that the idle pass has not
  // reached yet are cleared of killed saves' files now, and the versions
  // that the last saves noted are kept.
  RunPendingLeftoverScans(Files());
  KeepPendingVersions(Files());
}

bool MainFrame::EndSession(bool mayAsk) {
  if (ended_) return true;
  if (mayAsk && !QuerySessionEnd()) return false;
  sessionEnded_ = true;
  // The windows were not asked: what they hold is kept now, in case the
  // session ends the program before it can do anything more.
  unaskedSessionEnd_ = !mayAsk;
  if (unaskedSessionEnd_) unsaved_->WriteAllNow();
  return true;
}

void MainFrame::UpdateCommandAvailability() { SetFrameStepCommands(GetPlatform(), DocumentCount); }

std::vector<std::string> MainFrame::FilesToWatch() const {
  std::vector<std::string> files;
  for (const auto& document : Documents()) {
    const std::string& name = document->FileName();
    if (name.empty() || document->Element() == nullptr) continue;
    if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
  }
  return files;
}

void MainFrame::FollowFiles() {
  if (ended_) return;
  // Taken first: a document that asks (a box) runs an event loop.
  std::vector<DocumentWindow*> documents;
  for (const auto& document : Documents()) documents.push_back(document.get());
  for (DocumentWindow* document : documents) document->FollowFile();
}

void MainFrame::Idle() {
  // Cheap: a name per document, and the platform told only of a change.
  if (std::vector<std::string> files = FilesToWatch(); files != watched_) {
    watched_ = std::move(files);
    GetPlatform().WatchFiles(watched_);
  }
  UpdateCommandAvailability();
  // A save only notes its folder: the folder, which may hold many files, is
  // read here, after the burst of events that saved, instead of before the
  // save returns.
  RunPendingLeftoverScans(Files());
  // Likewise the versions that saves noted are written here.
  KeepPendingVersions(Files());
  unsaved_->Idle();
  if (DocumentCount == 0) return;
  // Called directly rather than posted: a posted message would wake the
  // event loop again and keep an idle program busy. Without an active
  // document the history items are plain and greyed.
  if (DocumentWindow* active = ActiveDocument(); active != nullptr)
    active->UpdateEntryCommands();
  else
    SetCommandGroup(GetPlatform(), CommandGroup::History, CommandStateOf(*this));
}

void MainFrame::UpdateExtensionCommands() {
  SetExtensionStepCommands(GetPlatform(), CommandStateOf(*this));
}

std::string MainFrame::AboutText() {
  return Names().ProgramTitle +
         " - Mirexa\r"
         "\r"
         "Mirexa, an editor for glossaries of short keys.\r"
         "Free software under the MIT licence.";
}

std::string MainFrame::MemoryUsageText(unsigned long long freeBytes,
                                       unsigned long long largestBytes) {
  char text[128];
  std::snprintf(text, sizeof text, "\rFree memory   : %9llu kb\r\rLargest block : %9llu kb",
                freeBytes / 1024, largestBytes / 1024);
  return text;
}

}  // namespace mirexa
