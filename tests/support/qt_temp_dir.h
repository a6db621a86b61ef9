// A QTemporaryDir that also removes the entries whose names are no UTF-8.
// QDir reads a name through its decoding before it deletes the entry, and a
// name that is no UTF-8 then no longer names its file, which stays behind
// with its folder. This removes the folder by its bytes first.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace mirexa::test {

class QtTempDir : public QTemporaryDir {
 public:
  QtTempDir() = default;
  QtTempDir(const QtTempDir&) = delete;
  QtTempDir& operator=(const QtTempDir&) = delete;
  ~QtTempDir() {
    if (!isValid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
  }
};

}  // namespace mirexa::test
