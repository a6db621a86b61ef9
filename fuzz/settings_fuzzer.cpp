// Fuzzes the settings file reader through the main frame, as the program
// restores its desktop at start-up.
//
// For every input, the frame's LoadDesktop must agree with an independent
// reading of the layout (support/settings_model.h): a refused file is
// refused with the stream status and message that the damage calls for and
// leaves no document behind; an accepted file, saved again with
// SaveDesktop, gives exactly the bytes that the restored desktop stands
// for (outside the bytes that carry nothing), and saving what was restored
// from those bytes gives them once more. (A record whose file exists but
// cannot be read is kept without a window and saved first; for such a file
// only the count and the second round trip are checked.)
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/startup.h"
#include "support/fake_platform.h"
#include "support/fuzz_support.h"
#include "support/settings_model.h"
#include "system/program_names.h"

namespace {

using mirexa::fuzz::Fail;

struct Session {
  mirexa::test::FakePlatform platform;
  mirexa::PosixFileOps files;
  mirexa::TypeRegistry registry;
  std::unique_ptr<mirexa::MainFrame> frame;

  Session() {
    mirexa::RegisterPersistentTypes(registry);
    frame = std::make_unique<mirexa::MainFrame>(platform, registry, files);
  }
};

const std::string& SettingsFile() {
  static const std::string path = [] {
    // Names of entry files in a settings file are taken against the working
    // directory; scripts/fuzz.sh runs the harness in an empty one.
    const std::string& dir = mirexa::fuzz::ScratchDir();
    mirexa::ProgramNames names;
    names.ExeDirectory = dir + "/";
    names.SettingsDirectory = names.ExeDirectory;
    names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
    mirexa::SetNames(names);
    return names.SettingsFile;
  }();
  return path;
}

// Loads the file as the program does at start; true when accepted.
bool Load(Session& s) { return s.frame->LoadDesktop(); }

std::string Save(Session& s, const std::uint8_t* data, std::size_t size) {
  s.frame->SaveDesktop();
  if (!s.platform.messageBoxes.empty() &&
      s.platform.messageBoxes.back().text.rfind("Unable to save setup file", 0) == 0)
    Fail("saving the settings failed", data, size);
  bool ok = false;
  std::string bytes = mirexa::fuzz::ReadWholeFile(SettingsFile(), ok);
  if (!ok) Fail("the saved settings cannot be read", data, size);
  return bytes;
}

std::string StatusText(int status, int info) {
  const char* text = status == -3   ? "Read beyond end of stream"
                     : status == -5 ? "Get of unregistered object type"
                                    : "?";
  return std::to_string(status) + "(" + std::to_string(info) + ") " + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = SettingsFile();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!mirexa::fuzz::WriteWholeFile(file, input)) Fail("cannot write the input file", data, size);
  const mirexa::fuzz::SettingsVerdict verdict =
      mirexa::fuzz::ModelSettings(input, mirexa::Names().SettingsHeader);

  std::string saved;
  {
    Session s;
    const bool accepted = Load(s);
    if (accepted != verdict.accepted)
      Fail(accepted ? "accepted a damaged file" : "refused a sound file", data, size);
    if (s.frame->DocumentCount != static_cast<int>(s.frame->Documents().size()))
      Fail("DocumentCount does not match the documents", data, size);
    const std::string loadMessage = "Unable to load setup file\r";
    if (!accepted) {
      if (!s.frame->Documents().empty()) Fail("a refused file left documents", data, size);
      const auto& boxes = s.platform.messageBoxes;
      const std::string expected =
          loadMessage + file + "\r" + StatusText(verdict.status, verdict.info);
      if (boxes.empty() || boxes.back().text != expected || boxes.back().style != mirexa::MbStop)
        Fail("wrong message for a refused file: expected " + expected, data, size);
      return 0;
    }
    // A name that exists but is no readable file ("/", "/dev/null") gets no
    // window; its record is kept and saved first, at the bottom of the
    // stacking order, which the model does not follow.
    const int unreadable = static_cast<int>(s.frame->UnreadableRecords().size());
    for (const auto& box : s.platform.messageBoxes)
      if (box.text.rfind(loadMessage, 0) == 0)
        Fail("a load message for an accepted file", data, size);
    if (static_cast<int>(s.frame->Documents().size()) + unreadable != verdict.documents)
      Fail("restored another number of documents", data, size);
    saved = Save(s, data, size);
    if (unreadable == 0 && !mirexa::fuzz::MatchesSaved(verdict, saved))
      Fail("the saved settings differ from what was restored", data, size);
  }

  // What was saved reads back to the same desktop.
  Session again;
  if (!Load(again)) Fail("the saved settings are refused", data, size);
  if (Save(again, data, size) != saved) Fail("a second round trip changed the file", data, size);
  return 0;
}
