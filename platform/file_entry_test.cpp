// FileExists with plain and wildcard names, EraseFile's silence, and the current directory.
#include "platform/file_entry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"

namespace {

// Runs the entry helpers against real files, directories and links in scratch directories. Names
// with a path and names relative to a temporarily changed current directory are both covered,
// since FileExists splits them differently.
TEST(FileEntryTest, PlainNames) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "file.txt", "x");
  mkdir((scratch / "folder").c_str(), 0700);
  symlink((scratch / "file.txt").c_str(), (scratch / "link").c_str());
  symlink((scratch / "folder").c_str(), (scratch / "folder-link").c_str());
  symlink((scratch / "missing").c_str(), (scratch / "dangling").c_str());

  EXPECT_TRUE(FileExists(scratch / "file.txt"));
  EXPECT_TRUE(FileExists(scratch / "link"));
  EXPECT_FALSE(FileExists(scratch / "folder"));
  EXPECT_FALSE(FileExists(scratch / "folder-link"));
  EXPECT_FALSE(FileExists(scratch / "dangling"));
  EXPECT_FALSE(FileExists(scratch / "missing"));
  EXPECT_FALSE(FileExists(scratch / "missing/file.txt"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(IsDirectory(scratch / "folder"));
  EXPECT_FALSE(IsDirectory(scratch / "file.txt"));
}

TEST(FileEntryTest, WildcardTakesFirstMatchInDirectoryOrder) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "a.pas", "x");
  mkdir((scratch / "b.pas").c_str(), 0700);
  WriteTextFile(scratch / "c.txt", "x");

  // Whichever of a.pas and b.pas the directory lists first decides.
  std::string first_match;
  // The order of readdir depends on the file system, so the test finds the first match itself and
  // derives the expected answer from it.
  DIR* listing = opendir(scratch.Path().c_str());
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name == "a.pas" || name == "b.pas") {
      first_match = name;
      break;
    }
  }
  closedir(listing);
  // The upper-case pattern must match the lower-case names. If b.pas is listed first the answer is
  // false, because it is a directory, although a.pas is a file.
  EXPECT_EQ(FileExists(scratch / "*.PAS"), first_match == "a.pas");
  EXPECT_TRUE(FileExists(scratch / "?.txt"));
  EXPECT_FALSE(FileExists(scratch / "*.none"));

  // From here the patterns have no slash, so FileExists opens the current directory.
  TScopedCurrentDirectory inside(scratch.Path());
  EXPECT_TRUE(FileExists("c.*"));
  EXPECT_FALSE(FileExists("-?"));
}

TEST(FileEntryTest, EraseFileRemovesAndIgnoresErrors) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "gone", "x");
  EraseFile(scratch / "gone");
  EXPECT_FALSE(PathExists(scratch / "gone"));
  EraseFile(scratch / "never-there");
  mkdir((scratch / "folder").c_str(), 0700);
  // unlink does not remove a directory, so the folder must survive and the error goes unreported.
  EraseFile(scratch / "folder");
  EXPECT_TRUE(IsDirectory(scratch / "folder"));
}

TEST(FileEntryTest, CurrentDirectoryFollowsChdir) {
  TScratchDirectory scratch;
  // getcwd returns a path with links resolved, so the scratch path is resolved the same way before
  // comparing. realpath allocates this result, which is why it is freed below.
  char* real = realpath(scratch.Path().c_str(), nullptr);
  TScopedCurrentDirectory inside(scratch.Path());
  EXPECT_EQ(CurrentDirectory(), std::string(real));
  free(real);
}

}  // namespace
