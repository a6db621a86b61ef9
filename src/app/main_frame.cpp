// The main frame: its documents, its command table, the Help boxes and the
// frame's step of command availability. The settings file is in
// settings_file.cpp.
#include "app/main_frame.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "document/command_availability.h"
#include "platform/program_names.h"
#include "resources/commands.h"

namespace mirexa {

namespace {

// The status the class library reports for a window it could not create.
constexpr int InvalidWindowStatus = -5;
// Yes / No with the stop icon.
constexpr int MbYesNoStop = 4 | MbStop;

// A value in kilobytes from a "Name:   12345 kB" line of /proc/meminfo, or 0.
unsigned long long MemInfoBytes(const std::string& name) {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() ||
        line[name.size()] != ':')
      continue;
    std::istringstream fields(line.substr(name.size() + 1));
    unsigned long long kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
    return 0;
  }
  return 0;
}

// Bytes of address space the process has mapped already (VmSize), or 0.
unsigned long long MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    unsigned long long kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  return 0;
}

// What the Memory usage box reports.
//
// Free memory is what new allocations can still get without pushing other
// programs out: the kernel's MemAvailable estimate (physical pages that are
// free or can be reclaimed at once). Where /proc/meminfo is missing, the
// free physical pages.
//
// Largest block is the largest single allocation that could succeed and be
// used: no larger than the free memory, and no larger than what the address
// space still allows, that is the address-space limit (RLIMIT_AS, or the
// size of the address space itself when there is none) less what the
// process maps already. No allocation is tried: a trial would only measure
// the kernel's overcommit policy, and on a 64-bit system almost any size
// "succeeds" until its pages are touched.
void MeasureMemory(unsigned long long& freeBytes, unsigned long long& largestBytes) {
  freeBytes = MemInfoBytes("MemAvailable");
#if defined(_SC_AVPHYS_PAGES)
  if (freeBytes == 0) {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
      freeBytes =
          static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
  }
#endif

  unsigned long long addressSpace = std::numeric_limits<std::uintptr_t>::max();
#if defined(RLIMIT_AS)
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < addressSpace)
    addressSpace = limit.rlim_cur;
#endif
  const unsigned long long mapped = MappedBytes();
  const unsigned long long headroom = addressSpace > mapped ? addressSpace - mapped : 0;

  largestBytes = freeBytes < headroom ? freeBytes : headroom;
}

}  // namespace

MainFrame::MainFrame(Platform& platform, TypeRegistry& registry)
    : DocumentFrame(platform), registry_(registry) {
  SetStoredTitle("Mirexa");
  registry_.Register(DocumentWindowType,
                     [this](ObjectStream& stream) -> std::unique_ptr<Streamable> {
                       return std::make_unique<DocumentWindow>(stream, *this);
                     });
}

MainFrame::~MainFrame() { DestroyAllDocuments(); }

void MainFrame::SetUp() {
  if (LoadDesktop()) return;
  std::unique_ptr<DocumentWindow> document = MakeDocument();
  document->Attr.style |= WsMaximize;
  CreateDocumentWindow(std::move(document));
}

std::unique_ptr<DocumentWindow> MainFrame::MakeDocument() {
  return std::make_unique<DocumentWindow>(*this);
}

DocumentWindow* MainFrame::AddDocumentWindow() { return CreateDocumentWindow(MakeDocument()); }

DocumentWindow* MainFrame::CreateDocumentWindow(std::unique_ptr<DocumentWindow> document) {
  DocumentWindow& adopted = AdoptDocument(std::move(document));
  if (GetPlatform().CreateMdiChild(adopted) != nullptr) return &adopted;

  char text[64];
  std::snprintf(text, sizeof text, "Error code = %d. Continue?", InvalidWindowStatus);
  if (GetPlatform().AppMessageBox(nullptr, text, "Application Error", MbYesNoStop) == IdNo)
    quitRequested_ = true;
  DestroyDocument(&adopted);
  return nullptr;
}

void MainFrame::Command(int commandId) {
  if (DocumentWindow* active = ActiveDocument();
      active != nullptr && active->HandleCommand(commandId))
    return;
  HandleCommand(commandId);
}

bool MainFrame::HandleCommand(int commandId) {
  Platform& platform = GetPlatform();
  switch (commandId) {
    case CmdFileNew:
      AddDocumentWindow();
      return true;
    case CmdFileOpen:
      // A cancelled file dialog leaves the new, empty document open.
      if (DocumentWindow* document = AddDocumentWindow(); document != nullptr) document->OpenFile();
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
      MeasureMemory(freeBytes, largestBytes);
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

void MainFrame::UpdateCommandAvailability() {
  Platform& platform = GetPlatform();
  if (DocumentCount == 0) {
    EnableDocumentCommands(platform, false);
    EnableEntryCommands(platform, false);
    return;
  }
  EnableDocumentCommands(platform, true);
  // The active document sets its own entry commands right after this step.
  EnableEntryCommands(platform, false);
}

void MainFrame::Idle() {
  UpdateCommandAvailability();
  if (DocumentCount == 0) return;
  // Called directly rather than posted: a posted message would wake the
  // event loop again and keep an idle program busy.
  if (DocumentWindow* active = ActiveDocument(); active != nullptr) active->UpdateEntryCommands();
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
