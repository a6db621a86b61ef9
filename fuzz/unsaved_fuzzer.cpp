// Fuzzes the reader of unsaved-work files, which reads what an earlier run
// left on the disk and may find damaged.
//
// Every input (after its first byte, which may have the checksum made
// right) is decoded: an accepted one encodes back to the same bytes.
// Then it lies in the unsaved-work folder (in memory) as the file of a
// process that no longer runs, and a main frame starts over it and answers
// Yes: an accepted input gives one modified window with at most its lines,
// under its name, and its file is this run's now; a refused one is reported
// in one box and set aside, and no window takes anything.
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/startup.h"
#include "app/unsaved_work.h"
#include "support/fake_platform.h"
#include "support/fuzz_support.h"
#include "support/memory_file_ops.h"
#include "system/program_names.h"
#include "system/save_journal.h"
#include "system/unsaved_file.h"

namespace {

using mirexa::fuzz::Fail;
using namespace mirexa;

constexpr const char* State = "/state/";
constexpr const char* Folder = "/state/unsaved";

void SetUpNames() {
  static const bool done = [] {
    ProgramNames names;
    names.ExeDirectory = "/settings/";
    names.SettingsDirectory = names.ExeDirectory;
    names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
    names.StateDirectory = State;
    SetNames(names);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpNames();
  // The first byte picks whether the checksum is made right, so that the
  // checks behind it are reached as well as the checksum itself.
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0 && bytes.size() >= 8) {
    bytes.resize(bytes.size() - 8);
    const std::uint64_t sum = JournalChecksum(bytes);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((sum >> (8 * i)) & 0xFF);
  }
  UnsavedRecord record;
  std::string why;
  const bool accepted = DecodeUnsaved(bytes, record, why);
  if (accepted && EncodeUnsaved(record) != bytes)
    Fail("an accepted file does not encode back to its bytes", data, size);
  if (!accepted && why.empty()) Fail("a refused file without a reason", data, size);

  test::MemoryFileOps files;
  files.AddDirectory("/settings", 0700);
  files.AddDirectory("/state", 0700);
  files.AddDirectory(Folder, 0700);
  const std::string name = UnsavedFileName({77, 1, 0x1234abcdu}, 1);
  files.AddFile(std::string(Folder) + "/" + name, bytes, 0600);

  test::FakePlatform platform;
  platform.messageBoxAnswers = {IdYes, IdYes, IdYes};
  TypeRegistry registry;
  RegisterPersistentTypes(registry);
  {
    MainFrame frame(platform, registry, files);
    frame.SetUp();
    if (platform.messageBoxes.size() != 1) Fail("not one box for one file", data, size);
    const std::string& text = platform.messageBoxes[0].text;
    if (accepted) {
      if (text.rfind(BringBackQuestion, 0) != 0)
        Fail("an accepted file was not offered", data, size);
      const DocumentWindow* taken = nullptr;
      for (const auto& document : frame.Documents())
        if (document->IsModified()) taken = document.get();
      if (taken == nullptr || taken->FileName() != record.fileName)
        Fail("no modified window under the file's name", data, size);
      if (taken->OwnedList()->LineCount() > static_cast<int>(record.lineCount))
        Fail("more lines than the file holds", data, size);
      if (files.HasFile(std::string(Folder) + "/" + name))
        Fail("the file was not taken over", data, size);
    } else {
      if (text.rfind(DamagedUnsavedMessage, 0) != 0)
        Fail("a refused file was not reported", data, size);
      if (files.Bytes(std::string(Folder) + "/" + name + ".damaged") != bytes)
        Fail("a refused file was not set aside whole", data, size);
      for (const auto& document : frame.Documents())
        if (document->IsModified()) Fail("a window took a refused file", data, size);
    }
    frame.EndProgram();
  }
  return 0;
}
