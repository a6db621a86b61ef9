// A main frame over the scripted platform, with the program's names pointing
// into a temporary directory so that no test touches a real settings file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/startup.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/test_folder.h"
#include "system/program_names.h"

namespace mirexa::test {

// The settings, the glossaries and the journals are in memory; DiskAppTest
// puts them on the disk.
class AppTest : public ::testing::Test {
 protected:
  explicit AppTest(TestFolder::On on = TestFolder::On::Memory) : dir(on) {
    ProgramNames names;
    names.ExeDirectory = dir.Path() + "/";
    names.SettingsDirectory = names.ExeDirectory;
    names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
    SetNames(names);
    NewFrame();
  }
  ~AppTest() override {
    frame.reset();
    SetNames(ProgramNames{});
  }

  // A fresh platform, registry and frame, as at the next start of the program.
  void NewFrame() {
    frame.reset();
    platform = std::make_unique<FakePlatform>();
    registry = std::make_unique<TypeRegistry>();
    RegisterPersistentTypes(*registry);
    frame = std::make_unique<MainFrame>(*platform, *registry, dir.Files());
  }

  // A glossary file in the temporary directory with the given entry lines.
  std::string Glossary(const std::string& name, const std::string& lines) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteFileBytes(path, lines));
    return path;
  }

  // A new document, opened on `path` through the Open command.
  DocumentWindow* OpenDocument(const std::string& path) {
    platform->fileDialogAnswers.push_back({IdOk, path});
    frame->Command(CmdFileOpen);
    return frame->Documents().empty() ? nullptr : frame->Documents().back().get();
  }

  // Adds one entry to the active document through the Add command.
  void AddEntry(const std::string& key, const std::string& description) {
    platform->dialogAnswers.push_back({IdOk, {key, description}});
    frame->Command(CmdAdd);
  }

  FakeWindowElement* ElementOf(const DocumentWindow* document) const {
    return platform->ElementOf(*document);
  }

  // The test's files, through the files the frame reads and writes.
  bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    return dir.Write(path, bytes);
  }
  std::string ReadFileBytes(const std::string& path) { return dir.Read(path); }
  bool FileExists(const std::string& path) { return dir.Exists(path); }
  std::vector<std::string> ListDirectory(const std::string& path) { return dir.List(path); }

  TestFolder dir;
  std::unique_ptr<FakePlatform> platform;
  std::unique_ptr<TypeRegistry> registry;
  std::unique_ptr<MainFrame> frame;
};

// For what only the disk shows.
class DiskAppTest : public AppTest {
 protected:
  DiskAppTest() : AppTest(TestFolder::On::Disk) {}
};

}  // namespace mirexa::test
