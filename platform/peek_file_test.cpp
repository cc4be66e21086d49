// Looking into a name: each kind of thing a name can stand for gives its own state at once
// (a FIFO without a writer included), reads go by offset, and a change shows in the identity.
#include "platform/peek_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/test_files.h"

namespace {

// Both tests make real files in a scratch directory and compare what TPeekFile reports with a
// known answer. One runs a table of names and also wants reads to fail unless the state is
// Readable; the other keeps an identity from the first opening to compare with later ones.
TEST(PeekFileTest, EachKindOfNameGivesItsState) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "text", "0123456789");
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((scratch / "dir").c_str(), 0700), 0);
  WriteTextFile(scratch / "locked", "x");
  ASSERT_EQ(chmod((scratch / "locked").c_str(), 0), 0);
  ASSERT_EQ(symlink((scratch / "nothing").c_str(), (scratch / "dangling").c_str()), 0);
  struct Case {
    std::string Name;
    TPeekState State;
  };
  // Going on below a regular file gives ENOTDIR, not ENOENT, and still has to count as Gone. Root
  // reads a mode 0 file anyway, hence the geteuid choice.
  const Case cases[] = {
      {scratch / "text", TPeekState::Readable},
      {scratch / "nothing", TPeekState::Gone},
      {scratch / "text/below", TPeekState::Gone},
      {scratch / "dangling", TPeekState::Gone},
      {scratch / "fifo", TPeekState::Fifo},
      {scratch / "dir", TPeekState::Directory},
      {"/dev/null", TPeekState::Device},
      {scratch / "locked", geteuid() == 0 ? TPeekState::Readable : TPeekState::Unreadable},
  };
  for (const Case& c : cases) {
    TPeekFile file(c.Name);
    EXPECT_EQ(file.State(), c.State) << c.Name;
    char byte;
    if (c.State != TPeekState::Readable) {
      EXPECT_EQ(file.ReadAt(0, &byte, 1), -1) << c.Name;
    }
  }
}

TEST(PeekFileTest, ReadsByOffsetAndShowsAChange) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "text", "0123456789");
  TPeekIdentity before;
  {
    TPeekFile file(scratch / "text");
    ASSERT_EQ(file.State(), TPeekState::Readable);
    char bytes[8] = {};
    // From offset 7 only 3 of the 10 bytes remain, so fewer than the 8 asked for come back.
    EXPECT_EQ(file.ReadAt(7, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_EQ(file.ReadAt(10, bytes, sizeof bytes), 0);
    EXPECT_EQ(file.Identity().Size, 10u);
    before = file.Identity();
  }
  EXPECT_EQ(TPeekFile(scratch / "text").Identity(), before);
  // One byte longer, so the size differs even if both writes get the same timestamp.
  WriteTextFile(scratch / "text", "01234567890");
  EXPECT_NE(TPeekFile(scratch / "text").Identity(), before);
}

}  // namespace
