// Runs the rest of a test as an unprivileged user when the tests run as
// root, since root is let through permission checks that the test is about.
//
//   TEST(Saving, ReadOnlyFile) {
//     MIREXA_AS_UNPRIVILEGED_USER();
//     ...
//   }
//
// As root the test forks: the child takes the user and group "nobody"
// (65534), runs the rest of the test and reports through its exit status;
// the parent waits for it and fails when the child failed. Otherwise the
// test just goes on. The child works in "/" and in the temporary folder
// (TMPDIR, else /tmp): when that user may not write there, the test is
// skipped with the reason.
#pragma once

#include <string>

namespace mirexa::test {

class UnprivilegedRun {
 public:
  UnprivilegedRun();
  // In the child: ends the process with the test's result.
  ~UnprivilegedRun();
  UnprivilegedRun(const UnprivilegedRun&) = delete;
  UnprivilegedRun& operator=(const UnprivilegedRun&) = delete;

  // True in the parent of a forked run, which must skip the test's body.
  bool InParent() const { return parent_; }
  // Why the child could not run the test; empty when it ran.
  const std::string& SkipReason() const { return skipReason_; }

 private:
  bool parent_ = false;
  std::string skipReason_;
  bool child_ = false;
};

}  // namespace mirexa::test

#define MIREXA_AS_UNPRIVILEGED_USER()                                                              \
  ::mirexa::test::UnprivilegedRun mirexaUnprivileged;                                              \
  if (mirexaUnprivileged.InParent()) {                                                             \
    if (!mirexaUnprivileged.SkipReason().empty()) GTEST_SKIP() << mirexaUnprivileged.SkipReason(); \
    return;                                                                                        \
  }                                                                                                \
  static_assert(true)
