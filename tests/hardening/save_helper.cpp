// The helper program of the hardening tests: one save in a process of its
// own, so that a preloaded library can make its calls fail or it can run as
// another user.
//
//   save_helper entry PATH VARIANT           WriteEntryFile
//   save_helper naive-entry PATH VARIANT     the naive in-place writer
//   save_helper settings DIR VARIANT         SaveDesktop into DIR/MIREXA.SET
//   save_helper naive-settings DIR VARIANT   the same bytes, written naively
//
// The journal folder comes from XDG_STATE_HOME or HOME, as for the program.
//
// Exit code: 0 saved, 1 failure reported to the user, 3 a failure without
// its message or a message without a failure, 2 usage.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "entry/entry_file.h"
#include "hardening_support.h"
#include "support/fake_platform.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

extern char** environ;

namespace {

class Client : public mirexa::EntryFileClient {
 public:
  virtual ~Client() = default;
  mirexa::Platform& GetPlatform() override { return platform; }
  mirexa::WindowElement* MessageOwner() override { return nullptr; }
  void SetModified(bool value) override { modified = value; }
  mirexa::test::FakePlatform platform;
  bool modified = true;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string mode = argv[1];
  const std::string path = argv[2];
  const int variant = std::atoi(argv[3]);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  mirexa::test::UseStateDirectory(mirexa::StateDirectoryFrom(environment));
  // The helper is a program of its own: its saves go to the disk.
  mirexa::PosixFileOps disk;
  if (mode == "entry") {
    mirexa::EntryList list;
    for (const std::string& line : mirexa::test::EntryVariantLines(variant))
      list.InsertUnique(line);
    Client client;
    const bool saved = mirexa::WriteEntryFile(path, list, client, disk);
    const bool told = client.platform.messageBoxes.size() == 1;
    if (saved) return told || client.modified ? 3 : 0;
    return told && client.modified ? 1 : 3;
  }
  if (mode == "naive-entry")
    return mirexa::test::NaiveSave(path, mirexa::test::EntryVariantBytes(variant), disk) ? 0 : 1;
  if (mode == "settings") {
    mirexa::test::UseSettingsDirectory(path);
    return mirexa::test::SaveSettingsVariant(variant) ? 0 : 1;
  }
  if (mode == "naive-settings") {
    const std::string bytes = mirexa::test::SettingsVariantBytes(variant);
    return mirexa::test::NaiveSave(path + "/MIREXA.SET", bytes, disk) ? 0 : 1;
  }
  return 2;
}
