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
// test just goes on.
#pragma once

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

 private:
  bool parent_ = false;
  bool child_ = false;
};

}  // namespace mirexa::test

#define MIREXA_AS_UNPRIVILEGED_USER()                 \
  ::mirexa::test::UnprivilegedRun mirexaUnprivileged; \
  if (mirexaUnprivileged.InParent()) return
