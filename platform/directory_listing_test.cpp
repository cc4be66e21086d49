// Subdirectory names from a real directory (plain directories, links to directories, files,
// links to files and dangling links, in byte order), the statvfs check and the change of the
// current directory.
#include "platform/directory_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_entry.h"
#include "platform/testing/test_files.h"

namespace {

// Builds real entries in a scratch directory and compares what the listing functions report about
// them. The first test covers which names are listed and in what order, the second the file system
// check and the change of directory, which affects the whole process and is undone at the end.
TEST(DirectoryListingTest, SubdirectoriesInByteOrderLinksIncluded) {
  TScratchDirectory dir;
  for (const char* name : {"beta", "Alpha", "\xC3\xA9t\xC3\xA9", "_under", "alpha"}) {
    ASSERT_EQ(mkdir((dir / name).c_str(), 0700), 0) << name;
  }
  WriteTextFile(dir / "file", "x");
  ASSERT_EQ(symlink("beta", (dir / "to-beta").c_str()), 0);
  ASSERT_EQ(symlink("file", (dir / "to-file").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling").c_str()), 0);
  // The first bytes decide: A is 0x41, underscore 0x5F, a 0x61, b 0x62, t 0x74 and the accented
  // name 0xC3. The links to-file and dangling drop out because stat finds a regular file or
  // nothing.
  const std::vector<std::string> expected = {"Alpha", "_under",  "alpha",
                                             "beta",  "to-beta", "\xC3\xA9t\xC3\xA9"};
  EXPECT_EQ(SubdirectoryNames(dir.Path()), expected);
  EXPECT_EQ(SubdirectoryNames(dir / "file"), std::vector<std::string>{});
  EXPECT_EQ(SubdirectoryNames(dir / "missing"), std::vector<std::string>{});
  EXPECT_FALSE(SubdirectoryNames("/").empty());
}

TEST(DirectoryListingTest, FileSystemAnswersAndChangeDirectory) {
  TScratchDirectory dir;
  ASSERT_EQ(mkdir((dir / "inner").c_str(), 0700), 0);
  EXPECT_TRUE(FileSystemAnswers(dir.Path()));
  EXPECT_TRUE(FileSystemAnswers("/"));
  EXPECT_FALSE(FileSystemAnswers(dir / "missing"));
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(dir / "inner"));
  // getcwd reports a path without links, so the expected path is resolved too.
  EXPECT_EQ(std::filesystem::path(CurrentDirectory()), std::filesystem::canonical(dir / "inner"));
  EXPECT_FALSE(ChangeDirectory(dir / "missing"));
  EXPECT_EQ(std::filesystem::path(CurrentDirectory()), std::filesystem::canonical(dir / "inner"));
  ASSERT_TRUE(ChangeDirectory(before));
}

}  // namespace
