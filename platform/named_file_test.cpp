// What each kind of entry under a name gives a reader: a table over regular files, FIFOs,
// directories and links of this user and of another user, in a private and in a sticky
// world-writable directory.
#include "platform/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_files.h"

namespace {

// Puts entries of many kinds into scratch directories and runs one table through both
// ReadRegularFile and LinkMayBeFollowed, so that the outcome, the bytes and the link rule are
// checked for the same name. The remaining tests take up what the table leaves out: the flags on
// the descriptor, files whose reported size is of no use, and the size limit. Rows that need
// another user's link run only where such links could be planted.
TEST(NamedFileTest, OnlyRegularFilesAndOwnLinksOpen) {
  TScratchDirectory dir;
  // Sticky and world-writable, as /tmp is.
  const std::string shared = dir / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  // The umask can take bits away from mkdir's mode, so chmod sets the full 01777 afterwards.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string victim = dir / "victim";
  WriteTextFile(victim, "secret");
  WriteTextFile(dir / "plain", "plain bytes");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink(victim.c_str(), (dir / "own-link").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), (shared + "/own-link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);
  ASSERT_EQ(symlink((dir / "fifo").c_str(), (dir / "link-to-fifo").c_str()), 0);
  // True only when both links were planted, so the two foreign rows run together or not at all.
  const bool foreign = PlantForeignLink(victim, shared + "/foreign-link") &&
                       PlantForeignLink(victim, dir / "foreign-link");

  struct TCase {
    std::string Name;
    TOpenOutcome Outcome;
    const char* Bytes;
    bool NeedsForeignLink;
  };
  const TCase cases[] = {
      {dir / "plain", TOpenOutcome::Opened, "plain bytes", false},
      {dir / "missing", TOpenOutcome::Absent, "", false},
      {dir / "missing/below", TOpenOutcome::Absent, "", false},
      {dir / "plain/below", TOpenOutcome::Absent, "", false},
      {dir / "fifo", TOpenOutcome::NotRegularFile, "", false},
      {"/dev/null", TOpenOutcome::NotRegularFile, "", false},
      {dir / "folder", TOpenOutcome::Directory, "", false},
      {dir / "own-link", TOpenOutcome::Opened, "secret", false},
      {shared + "/own-link", TOpenOutcome::Opened, "secret", false},
      {dir / "dangling", TOpenOutcome::Absent, "", false},
      {dir / "link-to-fifo", TOpenOutcome::NotRegularFile, "", false},
      {shared + "/foreign-link", TOpenOutcome::Absent, "", true},
      {dir / "foreign-link", TOpenOutcome::Absent, "", true},
  };
  for (const TCase& c : cases) {
    if (c.NeedsForeignLink && !foreign) {
      continue;
    }
    // Starting with old content shows that BYTES is emptied on a failed open as well.
    std::string bytes = "stale";
    EXPECT_EQ(ReadRegularFile(c.Name, bytes), c.Outcome) << c.Name;
    EXPECT_EQ(bytes, c.Bytes) << c.Name;
    // The question here is only who owns the link: the dangling link and the link to the FIFO give
    // true although neither can be read.
    EXPECT_EQ(LinkMayBeFollowed(c.Name), !c.NeedsForeignLink) << c.Name;
  }
  // The skip comes after the loop, so the eleven rows without a foreign link have been checked by
  // then.
  if (!foreign) {
    GTEST_SKIP() << "links of another user need root";
  }
}

TEST(NamedFileTest, DescriptorIsCloseOnExecAndBlocking) {
  TScratchDirectory dir;
  WriteTextFile(dir / "plain", "x");
  const TOpenedFile opened = OpenRegularFile(dir / "plain");
  ASSERT_EQ(opened.Outcome, TOpenOutcome::Opened);
  // Close-on-exec belongs to the descriptor and O_NONBLOCK to the open file's status, hence
  // F_GETFD here and F_GETFL below.
  EXPECT_NE(fcntl(opened.Descriptor, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(opened.Descriptor, F_GETFL) & O_NONBLOCK, 0);
  close(opened.Descriptor);
}

// Files of the kernel's views report size 0 and are read to their end all the same.
TEST(NamedFileTest, FilesReportingSizeZeroAreReadWhole) {
  std::string bytes;
  ASSERT_EQ(ReadRegularFile("/proc/self/mounts", bytes), TOpenOutcome::Opened);
  EXPECT_NE(bytes.find(" / "), std::string::npos);
}

TEST(NamedFileTest, LargerThanTheLimitFails) {
  TScratchDirectory dir;
  WriteTextFile(dir / "big", std::string(100, 'b'));
  std::string bytes;
  // The limit is inclusive: 100 > 99 fails with EFBIG, while 100 > 100 is false and the whole file
  // is returned.
  EXPECT_EQ(ReadRegularFile(dir / "big", bytes, 99), TOpenOutcome::Failed);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(ReadRegularFile(dir / "big", bytes, 100), TOpenOutcome::Opened);
  EXPECT_EQ(bytes.size(), 100u);
}

}  // namespace
