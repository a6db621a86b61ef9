// Helpers shared by the fuzz harnesses: a scratch directory on a memory file
// system, whole-file reads and writes, and a failure that shows the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry/entry_file.h"
#include "support/fake_file_client.h"
#include "support/fake_platform.h"
#include "system/posix_file_ops.h"

namespace mirexa::fuzz {

// A directory of this process's own, under /dev/shm when it can be used
// (saves there never touch a disk), else under TMPDIR or /tmp. Made once,
// removed at exit.
const std::string& ScratchDir();

bool WriteWholeFile(const std::string& path, std::string_view bytes);
// The whole file; `ok` is false when it cannot be read.
std::string ReadWholeFile(const std::string& path, bool& ok);

// Prints what went wrong, the input as hex and aborts, so that libFuzzer
// records the input as a crash.
[[noreturn]] void Fail(std::string_view what, const std::uint8_t* data, std::size_t size);

// The document side of the entry file code, over the fake platform.
using FuzzClient = test::FakeFileClient;

}  // namespace mirexa::fuzz
