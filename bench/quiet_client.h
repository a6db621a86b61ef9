// A file client for the benchmarks: a platform that shows nothing and
// answers every box with OK and every dialog with Cancel.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_file.h"
#include "platform/platform.h"
#include "system/posix_file_ops.h"

namespace mirexa::bench {

class NullPlatform : public Platform {
 public:
  DialogResult AppMessageBox(WindowElement*, std::string_view, std::string_view,
                             BoxStyle) override {
    return IdOk;
  }
  // The transfer fields stay untouched, so a caller finds in them what it put there.
  DialogResult RunModal(WindowElement*, DialogId, std::span<TransferField>) override {
    return IdCancel;
  }
  // Cancel comes back with the string reference unwritten; no file name is ever supplied here.
  DialogResult FileNameDialog(WindowElement*, FileDialogKind, std::string_view, std::string&,
                              std::string_view) override {
    return IdCancel;
  }
  void SetCommandEnabled(CommandId, bool) override {}
  // No element is ever made, which is why MdiActive gives null and MdiStackingOrder an empty
  // vector.
  WindowElement* CreateMdiChild(ScrollListWindow&) override { return nullptr; }
  void DestroyElement(WindowElement*) override {}
  void BeginMdiBatch() override {}
  void EndMdiBatch() override {}
  void ArrangeMdi(MdiArrangement) override {}
  void MdiNext(bool) override {}
  void MdiMaximize(WindowElement*) override {}
  void MdiRestore(WindowElement*) override {}
  WindowElement* MdiActive() const override { return nullptr; }
  std::vector<WindowElement*> MdiStackingOrder() const override { return {}; }
  void CloseMainWindow() override {}
};

class Client final : public EntryFileClient {
 public:
  // The reference is to a member, so it must not outlive this client.
  Platform& GetPlatform() override { return platform; }
  WindowElement* MessageOwner() override { return nullptr; }
  void SetModified(bool) override {}
  NullPlatform platform;
  PosixFileOps files;  // the benchmark's files, on the disk
};

}  // namespace mirexa::bench
