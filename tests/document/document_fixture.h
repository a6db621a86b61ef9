// A frame on the scripted fake platform, documents with screen windows, and
// small helpers to fill them, shared by the document tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_frame.h"
#include "document/document_window.h"
#include "entry/entry_line.h"
#include "entry/entry_list.h"
#include "support/entry_lines.h"
#include "support/fake_platform.h"
#include "support/test_folder.h"
#include "system/program_names.h"

namespace mirexa::test {

// The file bytes of these lines: each followed by CR LF.
inline std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The documents' files are in memory; DiskDocumentTest puts them on the disk.
class DocumentTest : public ::testing::Test {
 protected:
  explicit DocumentTest(TestFolder::On on = TestFolder::On::Memory) : dir(on) {}

  // The test's files, through the files the frame reads and writes.
  bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    return dir.Write(path, bytes);
  }
  std::string ReadFileBytes(const std::string& path) { return dir.Read(path); }
  bool FileExists(const std::string& path) { return dir.Exists(path); }

  // A new document adopted by the frame, with its screen window.
  DocumentWindow& NewDocument() {
    DocumentWindow& document = frame.AdoptDocument(std::make_unique<DocumentWindow>(frame));
    platform.CreateMdiChild(document);
    return document;
  }

  // A document whose list holds these lines (put in sorted order).
  DocumentWindow& DocumentWith(const std::vector<std::string>& lines) {
    DocumentWindow& document = NewDocument();
    auto list = std::make_unique<EntryList>();
    for (const auto& line : lines) list->InsertUnique(line);
    document.SetList(std::move(list));
    return document;
  }

  FakeWindowElement& ElementOf(const DocumentWindow& document) {
    FakeWindowElement* element = platform.ElementOf(document);
    EXPECT_NE(element, nullptr);
    return *element;
  }

  // The lines of the document's list, in order.
  static std::vector<std::string> Lines(const DocumentWindow& document) {
    std::vector<std::string> lines;
    if (document.OwnedList() != nullptr)
      document.OwnedList()->ForEachLine([&](std::string_view l) { lines.emplace_back(l); });
    return lines;
  }

  // Answers the next dialog with OK and these texts.
  void AnswerDialog(std::vector<std::string> texts) {
    platform.dialogAnswers.push_back({IdOk, std::move(texts)});
  }
  void CancelDialog() { platform.dialogAnswers.push_back({IdCancel, {}}); }
  void AnswerFile(const std::string& path) { platform.fileDialogAnswers.push_back({IdOk, path}); }
  void CancelFile() { platform.fileDialogAnswers.push_back({IdCancel, {}}); }

  void TearDown() override { EXPECT_EQ(platform.unexpectedCalls, 0); }

  FakePlatform platform;
  TestFolder dir;
  DocumentFrame frame{platform, dir.Files()};
};

// For what only the disk shows: permissions, the process's own directory.
class DiskDocumentTest : public DocumentTest {
 protected:
  DiskDocumentTest() : DocumentTest(TestFolder::On::Disk) {}
};

}  // namespace mirexa::test
