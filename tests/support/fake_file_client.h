// The document side of the entry file code for tests: the fake platform for
// the boxes, no owner window, and the modified mark.
#pragma once

#include "entry/entry_file.h"
#include "support/fake_platform.h"

namespace mirexa::test {

class FakeFileClient : public EntryFileClient {
 public:
  virtual ~FakeFileClient() = default;
  Platform& GetPlatform() override { return platform; }
  WindowElement* MessageOwner() override { return nullptr; }
  void SetModified(bool value) override { modified = value; }

  FakePlatform platform;
  bool modified = true;
};

}  // namespace mirexa::test
