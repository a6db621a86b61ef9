// Hostile files given to both readers: a 100 MB glossary, one 10 MB line,
// NUL bytes and bytes 128-255, a directory, a FIFO and a device as the file
// name; a settings file cut at every offset, with every byte flipped in
// turn, with 65535 documents and none there, with lengths that run past the
// end, and larger than any settings file. Each read runs in a child process
// so that a crash is seen as one and its time and peak memory are measured.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "app/main_frame.h"
#include "app/startup.h"
#include "entry/entry_file.h"
#include "entry/entry_line.h"
#include "hardening_support.h"
#include "support/entry_lines.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "support/settings_model.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

namespace mirexa::test {
namespace {

// These tests are of the disk itself.
PosixFileOps disk;

using Client = FakeFileClient;

// Runs `read` in a child within `seconds` and `maxGrowthKb` of memory; the
// child's exit code must be 0.
void ExpectBounded(const char* what, const std::function<int()>& read, double seconds,
                   long maxGrowthKb) {
  const ChildResult r = RunInChild(read, seconds);
  std::printf("[figures] %-40s %6.2f s, peak RSS +%ld KB%s\n", what, r.seconds, r.rssGrowthKb,
              r.signal != 0 ? "  CRASHED" : "");
  EXPECT_FALSE(r.timedOut) << what << ": took longer than " << seconds << " s";
  EXPECT_EQ(r.signal, 0) << what << ": killed by signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0) << what << ": a check in the child failed";
  EXPECT_LE(r.rssGrowthKb, maxGrowthKb) << what;
}

// ---- Glossary files

TEST(HostileGlossary, HundredMegabytesReadInBoundedTimeAndMemory) {
  TempDir dir;
  const std::string path = dir.File("huge.mrx");
  {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    // 20000 distinct lines, over and over: more than a list holds.
    for (long written = 0, i = 0; written < 100L * 1024 * 1024; ++i) {
      char text[128];
      const int n = std::snprintf(
          text, sizeof text, " K%05ld  a long description to fill the line, number %05ld ....\r\n",
          i % 20000, i % 20000);
      out.write(text, n);
      written += n;
    }
  }
  ExpectBounded(
      "100 MB glossary",
      [&] {
        Client client;
        EntryList list;
        ReadEntryFile(path, list, client, disk);
        if (list.LineCount() != MaxEntryLines) return 1;
        if (client.platform.messageBoxes.size() != 1 ||
            client.platform.messageBoxes[0].text != std::string(GlossaryFullMessage) + "\r" + path)
          return 2;
        return 0;
      },
      60, 64 * 1024);
}

TEST(HostileGlossary, OneTenMegabyteLineKeepsItsFirst255Bytes) {
  TempDir dir;
  const std::string path = dir.File("line.mrx");
  std::string bytes(10 * 1024 * 1024, 'x');
  bytes[0] = 'a';
  ASSERT_TRUE(WriteFileBytes(path, bytes + "\r\n b  second\r\n"));
  ExpectBounded(
      "one 10 MB line",
      [&] {
        Client client;
        EntryList list;
        ReadEntryFile(path, list, client, disk);
        const std::vector<std::string> expected = {" b  second", "a" + std::string(254, 'x')};
        const auto& boxes = client.platform.messageBoxes;
        const bool toldOnce = boxes.size() == 1 && boxes[0].text.starts_with(LinesShortenedMessage);
        return Lines(list) == expected && toldOnce ? 0 : 1;
      },
      30, 16 * 1024);
}

TEST(HostileGlossary, NulAndHighBytesReadAndWriteBackUnchanged) {
  TempDir dir;
  const std::string path = dir.File("binary.mrx");
  std::mt19937 random(7);
  std::string bytes;
  for (int i = 0; i < 1 << 20; ++i) {
    // NUL and 128-255 mostly, with a line end now and then and no Ctrl-Z.
    const int r = static_cast<int>(random() % 1000);
    bytes += r < 4 ? '\r' : r < 300 ? '\0' : static_cast<char>(128 + random() % 128);
  }
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  ExpectBounded(
      "1 MB of NUL and bytes 128-255",
      [&] {
        Client client;
        EntryList list;
        const ReadReport report = ReadEntryFile(path, list, client, disk);
        // It is no text (and some lines run past 255 bytes): one notice
        // says so, nothing else, and the file is one that is read in part.
        const auto& boxes = client.platform.messageBoxes;
        if (!report.partial || list.LineCount() == 0 || boxes.size() != 1 ||
            !boxes[0].text.starts_with(NotTextMessage))
          return 1;
        for (int i = 0; i < list.LineCount(); ++i) {
          const std::string_view line = list.LineAt(i);
          if (line.empty() || line.size() > 255) return 2;
          if (i > 0 && CompareLines(list.LineAt(i - 1), line) >= 0) return 3;
        }
        const std::string copy = path + ".copy";
        if (!WriteEntryFile(copy, list, client, disk)) return 4;
        EntryList again;
        ReadEntryFile(copy, again, client, disk);
        return Lines(again) == Lines(list) ? 0 : 5;
      },
      30, 64 * 1024);
}

TEST(HostileGlossary, DirectoryFifoAndDeviceNamesAreRefusedWithoutHanging) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.mrx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> names = {dir.Path(), fifo, "/dev/zero", "/dev/null"};
  std::string device;
  if (::geteuid() == 0) {
    // A device node of our own, so that a faulty save can harm no real one.
    device = dir.File("null-device.mrx");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  for (const std::string& name : names) {
    ExpectBounded(("read " + name.substr(name.rfind('/'))).c_str(),
                  [&] {
                    Client client;
                    EntryList list;
                    const ReadReport report = ReadEntryFile(name, list, client, disk);
                    const auto& boxes = client.platform.messageBoxes;
                    return list.LineCount() == 0 && report.status == ReadStatus::Unreadable &&
                                   boxes.size() == 1 &&
                                   boxes[0].text.starts_with("Unable to open file\r" + name + "\r")
                               ? 0
                               : 1;
                  },
                  10, 16 * 1024);
  }
  std::vector<std::string> targets = {dir.Path(), fifo};
  if (!device.empty()) targets.push_back(device);
  for (const std::string& name : targets) {
    EntryList list;
    list.InsertUnique(" A  one");
    Client client;
    EXPECT_FALSE(WriteEntryFile(name, list, client, disk)) << name;
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u) << name;
    EXPECT_EQ(client.platform.messageBoxes[0].text,
              "Unable to create file\r" + name + "\r" +
                  (name == dir.Path() ? "Is a directory" : std::string(NotRegularFileReason)));
    struct stat info {};
    ASSERT_EQ(::lstat(name.c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode)) << name << " was replaced by a file";
  }
  EXPECT_TRUE(SaveLeftovers(dir.Path()).empty());
}

// ---- The settings file

class HostileSettings : public ::testing::Test {
 protected:
  HostileSettings() { UseSettingsDirectory(dir.Path()); }
  ~HostileSettings() override { SetNames(ProgramNames{}); }

  struct Load {
    bool accepted = false;
    int documents = 0;
    std::vector<std::string> messages;
    std::string saved;  // what SaveDesktop wrote next, for an accepted file
  };

  // LoadDesktop on `bytes` in a fresh frame; an accepted file is saved again.
  Load Run(const std::string& bytes) {
    WriteFileBytes(Names().SettingsFile, bytes);
    FakePlatform platform;
    TypeRegistry registry;
    RegisterPersistentTypes(registry);
    MainFrame frame(platform, registry, disk);
    Load load;
    load.accepted = frame.LoadDesktop();
    load.documents = static_cast<int>(frame.Documents().size());
    if (load.accepted) {
      frame.SaveDesktop();
      load.saved = ReadFileBytes(Names().SettingsFile);
    }
    for (const auto& box : platform.messageBoxes) load.messages.push_back(box.text);
    return load;
  }

  std::string LoadMessage(const std::string& status) const {
    return "Unable to load setup file\r" + Names().SettingsFile + "\r" + status;
  }

  // A desktop of three documents, as the program writes it.
  std::string ThreeDocuments() { return SettingsVariantBytes(2); }

  TempDir dir;
};

TEST_F(HostileSettings, CutAtEveryOffsetIsRefusedAndRestoresNothing) {
  const std::string whole = ThreeDocuments();
  int refused = 0;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const Load load = Run(whole.substr(0, length));
    EXPECT_FALSE(load.accepted) << "cut at " << length;
    EXPECT_EQ(load.documents, 0) << "cut at " << length;
    ASSERT_EQ(load.messages.size(), 1u) << "cut at " << length;
    EXPECT_EQ(load.messages[0], LoadMessage("-3(0) Read beyond end of stream")) << length;
    refused += !load.accepted;
  }
  EXPECT_TRUE(Run(whole).accepted);
  std::printf("[figures] settings cut at every offset: %zu files, %d refused\n", whole.size(),
              refused);
}

TEST_F(HostileSettings, EveryByteFlippedAgreesWithTheFileLayout) {
  const std::string whole = ThreeDocuments();
  int accepted = 0;
  int wrong = 0;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
    const fuzz::SettingsVerdict verdict = fuzz::ModelSettings(bytes, Names().SettingsHeader);
    const Load load = Run(bytes);
    bool ok = load.accepted == verdict.accepted;
    if (ok && load.accepted)
      ok = load.documents == verdict.documents && fuzz::MatchesSaved(verdict, load.saved);
    if (ok && !load.accepted) ok = load.documents == 0 && !load.messages.empty();
    EXPECT_TRUE(ok) << "byte " << at << " flipped";
    accepted += load.accepted;
    wrong += !ok;
  }
  std::printf("[figures] settings with one byte flipped: %zu files, %d accepted, %d wrong\n",
              whole.size(), accepted, wrong);
}

std::string Header() {
  const std::string& h = Names().SettingsHeader;
  return std::string{static_cast<char>(h.size()), '\0'} + h;
}

TEST_F(HostileSettings, CountsAndLengthsThatRunPastTheEnd) {
  const std::string three = ThreeDocuments();
  // The caption length of the first document: header, count, type, status,
  // flags, stacking number, child count.
  const std::size_t caption = Header().size() + 2 + 2 + 2 + 1 + 2 + 2;
  std::string longCaption = three;
  longCaption[caption] = '\xff';
  longCaption[caption + 1] = '\xff';
  std::string manyChildren = three;
  manyChildren[caption - 2] = '\xff';
  manyChildren[caption - 1] = '\xff';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"65535 documents, none there", Header() + std::string("\xff\xff", 2)},
      {"header length 65535", std::string("\xff\xff", 2) + "MIREXA"},
      {"caption length 65535", longCaption},
      {"65535 child objects, none there", manyChildren},
  };
  for (const auto& c : cases) {
    // The status that the damage calls for: past the end, or (for child
    // objects read from bytes that are no objects) an unregistered type.
    const fuzz::SettingsVerdict verdict = fuzz::ModelSettings(c.bytes, Names().SettingsHeader);
    ASSERT_FALSE(verdict.accepted) << c.name;
    const std::string status =
        std::to_string(verdict.status) + "(" + std::to_string(verdict.info) + ") " +
        (verdict.status == -3 ? "Read beyond end of stream" : "Get of unregistered object type");
    ExpectBounded(
        c.name,
        [&] {
          const Load load = Run(c.bytes);
          return !load.accepted && load.documents == 0 && load.messages.size() == 1 &&
                         load.messages[0] == LoadMessage(status)
                     ? 0
                     : 1;
        },
        10, 32 * 1024);
  }
}

TEST_F(HostileSettings, SixtyFiveThousandDocumentsRestoreInBoundedTimeAndMemory) {
  const std::string one = SettingsVariantBytes(0);
  const std::string record = one.substr(Header().size() + 2);
  std::string bytes = Header() + std::string("\xff\xff", 2);
  for (int i = 0; i < 0xFFFF; ++i) bytes += record;
  // Every record carries stacking number 1: one document comes up, the
  // others are read and let go again.
  ExpectBounded(
      "65535 documents restored",
      [&] {
        const Load load = Run(bytes);
        return load.accepted && load.documents == 1 ? 0 : 1;
      },
      60, 512 * 1024);
}

TEST_F(HostileSettings, LargerThanAnySettingsFileIsNotRead) {
  std::string bytes = ThreeDocuments();
  bytes.resize(MaxStreamFileSize + 1, '\0');
  ExpectBounded(
      "settings file of 16 MB + 1",
      [&] {
        const Load load = Run(bytes);
        return !load.accepted && load.documents == 0 ? 0 : 1;
      },
      10, 8 * 1024);
}

TEST_F(HostileSettings, DirectoryFifoAndDeviceAsTheSettingsFile) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {dir.Path(), fifo, std::string("/dev/zero")}) {
    ProgramNames names = Names();
    names.SettingsFile = name;
    SetNames(names);
    ExpectBounded(("settings file " + name.substr(name.rfind('/'))).c_str(),
                  [&] {
                    FakePlatform platform;
                    TypeRegistry registry;
                    RegisterPersistentTypes(registry);
                    MainFrame frame(platform, registry, disk);
                    // Cannot be opened as a file: the start goes on without a word.
                    return !frame.LoadDesktop() && platform.messageBoxes.empty() ? 0 : 1;
                  },
                  10, 16 * 1024);
  }
  for (const std::string& name : {dir.Path(), fifo}) {
    ProgramNames names = Names();
    names.SettingsFile = name;
    SetNames(names);
    EXPECT_FALSE(SaveSettingsVariant(0)) << name;
    struct stat info {};
    ASSERT_EQ(::lstat(name.c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode)) << name;
  }
}

}  // namespace
}  // namespace mirexa::test
