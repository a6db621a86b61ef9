// Writes a settings file of N document records for the restore benchmarks,
// each naming a glossary of its own (written beside it): cascaded windows of
// 400 x 300 in stacking order, the same rectangles that mirexa_minimal_mdi
// --windows N gives its subwindows. A glossary holds two entries, or ENTRIES
// entries in key order when that is given.
//
// usage: mirexa_desktop_writer COUNT FOLDER [ENTRIES]   (writes FOLDER/MIREXA.SET)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/main_frame.h"
#include "app/startup.h"
#include "quiet_client.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

namespace {

using namespace mirexa;

// Answers the file dialog with the next glossary's name; nothing is shown.
class WriterPlatform : public bench::NullPlatform {
 public:
  DialogResult FileNameDialog(WindowElement*, FileDialogKind, std::string_view, std::string& path,
                              std::string_view) override {
    path = next;
    return IdOk;
  }

  std::string next;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s COUNT FOLDER [ENTRIES]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const int entries = argc == 4 ? std::atoi(argv[3]) : 0;
  const std::string folder = std::string(argv[2]) + "/";
  ProgramNames names;
  names.ExeDirectory = folder;
  names.SettingsDirectory = folder;
  names.SettingsFile = folder + "MIREXA.SET";
  SetNames(names);

  WriterPlatform platform;
  TypeRegistry registry;
  RegisterPersistentTypes(registry);
  PosixFileOps files;
  MainFrame frame(platform, registry, files);
  ObjectStream stream = ObjectStream::Create(names.SettingsFile, registry, files);
  stream.WriteString(names.SettingsHeader);
  stream.WriteU16(static_cast<std::uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "g%05d.mrx", i);
    platform.next = folder + name;
    std::ofstream glossary(platform.next, std::ios::binary);
    if (entries == 0) glossary << " K" << i << "      First\r\n L" << i << "      Second\r\n";
    for (int entry = 0; entry < entries; ++entry) {
      char line[64];
      std::snprintf(line, sizeof line, " K%06d DESCRIPTION OF ENTRY NUMBER %d\r\n", entry, entry);
      glossary << line;
    }
    glossary.close();
    std::unique_ptr<DocumentWindow> document = frame.MakeDocument();
    document->OpenFile();
    document->Flags = WfAutoCreate | WfMdiChild;
    document->StackingNumber = static_cast<std::uint16_t>(i + 1);
    document->Attr.style = DocumentWindowStyle;
    document->Attr.x = static_cast<std::int16_t>(i % 20 * 20);
    document->Attr.y = static_cast<std::int16_t>(i % 20 * 20);
    document->Attr.w = 400;
    document->Attr.h = 300;
    stream.WriteObject(document.get());
  }
  stream.Close();
  if (stream.Status() != StreamOk) {
    std::fprintf(stderr, "cannot write %s\n", names.SettingsFile.c_str());
    return 1;
  }
  return 0;
}
