// The change-directory tree's lines over invented trees, the roots of the "Drives" view, the
// mount table reading and the expansion of typed directories.
#include "app/dialogs/dir_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/directory_roots.h"

namespace {

// One shown directory with the exact lines expected for it. Tree maps a directory to its
// subdirectory names in the order the listing is to return them, and a directory missing from it
// has none. Marked counts from 0 over Lines, so the "Drives" heading is 0 and "/" is 1.
struct TLineCase {
  const char* Name;
  std::string Shown;
  std::map<std::string, std::vector<std::string>> Tree;
  std::vector<std::pair<std::string, std::string>> Lines;  // text, directory
  int Marked;
};

// Sets nothing but the subdirectory listing, so the tests that use it cover the view of a path and
// not the "Drives" view. The lambda holds its own copy of the map, so the source stays usable
// after the argument is gone.
TDirTreeSource SourceOf(const std::map<std::string, std::vector<std::string>>& tree) {
  TDirTreeSource source;
  source.Subdirectories = [tree](const std::string& dir) {
    auto found = tree.find(dir);
    return found != tree.end() ? found->second : std::vector<std::string>{};
  };
  return source;
}

TEST(DirTreeTest, PathViewShowsTheWayDownThenTheSubdirectoriesAndClosesTheLastLine) {
  const TLineCase cases[] = {
      {"root with two subdirectories",
       "/",
       {{"/", {"a", "b"}}},
       {{"Drives", "Drives"}, {"└─┬/", "/"}, {"  └┬─a", "/a"}, {"   └─b", "/b"}},
       1},
      {"two levels down, two subdirectories in directory order",
       "/work/src",
       {{"/work/src", {"B", "A"}}},
       {{"Drives", "Drives"},
        {"└─┬/", "/"},
        {"  └─┬work", "/work"},
        {"    └─┬src", "/work/src"},
        {"      └┬─B", "/work/src/B"},
        {"       └─A", "/work/src/A"}},
       3},
      {"no subdirectories: the shown directory's own line closes",
       "/work",
       {},
       {{"Drives", "Drives"}, {"└─┬/", "/"}, {"  └──work", "/work"}},
       2},
      {"a single subdirectory",
       "/w",
       {{"/w", {"only"}}},
       {{"Drives", "Drives"}, {"└─┬/", "/"}, {"  └─┬w", "/w"}, {"    └──only", "/w/only"}},
       2},
      {"hidden names are left out, box characters in names stay",
       "/w",
       {{"/w", {".git", "x├y", ".."}}},
       {{"Drives", "Drives"}, {"└─┬/", "/"}, {"  └─┬w", "/w"}, {"    └──x├y", "/w/x├y"}},
       2},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDirTree tree = BuildDirTree(c.Shown, SourceOf(c.Tree));
    // The tree hands out its lines as a raw pointer. Owning them here frees them even when the
    // assertion below leaves the test early.
    std::unique_ptr<TDirTreeCollection> lines(tree.Lines);
    // Must stop the test, not just report: the loop indexes the expected lines by the actual
    // count.
    ASSERT_EQ(lines->Count(), static_cast<int>(c.Lines.size()));
    for (int i = 0; i < lines->Count(); ++i) {
      EXPECT_EQ(lines->Entry(i)->DisplayText, c.Lines[i].first) << i;
      EXPECT_EQ(lines->Entry(i)->Directory, c.Lines[i].second) << i;
    }
    EXPECT_EQ(tree.MarkedIndex, c.Marked);
  }
}

// Sixty levels would indent far past the limit. The last line must start after exactly kMaxIndent
// blanks, yet its directory must still be the full path, since only the drawing is cut short.
TEST(DirTreeTest, IndentationStopsGrowingAtItsLimit) {
  std::string deep;
  for (int i = 0; i < 60; ++i) {
    deep += "/d";
  }
  const TDirTree tree = BuildDirTree(deep, SourceOf({}));
  std::unique_ptr<TDirTreeCollection> lines(tree.Lines);
  const std::string& last = lines->Entry(lines->Count() - 1)->DisplayText;
  EXPECT_EQ(last.find_first_not_of(' '), kMaxIndent);
  EXPECT_EQ(lines->Entry(lines->Count() - 1)->Directory, deep);
}

TEST(DirTreeTest, DrivesViewListsAlwaysRootsAndAvailableOnesWithTheCurrentMarked) {
  TDirTreeSource source;
  source.Roots = [] {
    return std::vector<TDirRoot>{
        {"/", true}, {"/home/u", true}, {"/mnt/gone", false}, {"/mnt/a", false}};
  };
  source.Available = [](const std::string& path) { return path != "/mnt/gone"; };
  struct TCase {
    const char* Current;
    int Marked;
  };
  // The marked root is the longest leading part of the current directory, by components.
  const TCase cases[] = {{"/home/u/src", 2}, {"/home/uu", 1}, {"/mnt/a", 3}, {"/", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Current);
    source.CurrentDirectory = c.Current;
    const TDirTree tree = BuildDirTree(kDrivesWord, source);
    std::unique_ptr<TDirTreeCollection> lines(tree.Lines);
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_EQ(lines->Entry(0)->DisplayText, "Drives");
    EXPECT_EQ(lines->Entry(1)->DisplayText, "└┬─/");
    EXPECT_EQ(lines->Entry(2)->DisplayText, " ├─/home/u");
    EXPECT_EQ(lines->Entry(3)->DisplayText, " └─/mnt/a");
    EXPECT_EQ(lines->Entry(3)->Directory, "/mnt/a");
    EXPECT_EQ(tree.MarkedIndex, c.Marked);
  }
}

// proc, tmpfs and cgroup go by their type, and the last line goes because it has one field only.
// The doubled backslash puts \040 into the table, which must come back as a blank. "/home" stays
// last, as in the table, so the result is not sorted.
TEST(DirectoryRootsTest, MountTableGivesRealFileSystemsInOrder) {
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
      "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "broken-line\n";
  EXPECT_EQ(RealMountPoints(table), (std::vector<std::string>{"/", "/media/My Disk", "/home"}));
}

// The home directory is kept though it does not exist, because only mount points are checked on
// disk. That check is why a real directory is needed here. The second "/" and the temporary
// directory with a slash added are duplicates.
TEST(DirectoryRootsTest, RootsAreSlashAndHomeThenDirectoryMountPointsWithoutDuplicates) {
  const std::string tmp = std::filesystem::temp_directory_path().string();
  const std::vector<TDirRoot> roots =
      DirRoots("/nonexistent-home/", {"/", "/etc/hostname-is-no-dir", tmp, tmp + "/"});
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].Path, "/");
  EXPECT_TRUE(roots[0].Always);
  EXPECT_EQ(roots[1].Path, "/nonexistent-home");
  EXPECT_TRUE(roots[1].Always);
  EXPECT_EQ(roots[2].Path, tmp);
  EXPECT_FALSE(roots[2].Always);
}

// None of these paths need exist, as the expansion works on the text alone. In "/a/./b/../c/" the
// "." vanishes and "b/.." cancels out, which leaves "/a/c". ".." at the root stays there.
TEST(DirectoryRootsTest, TypedDirectoriesExpand) {
  struct TCase {
    const char* Typed;
    const char* Expanded;
  };
  const TCase cases[] = {
      {"", "/cur/dir"}, {"sub", "/cur/dir/sub"},       {"../up", "/cur/up"},
      {"~", "/home/u"}, {"~/x/", "/home/u/x"},         {"/a/./b/../c/", "/a/c"},
      {"/", "/"},       {"~other", "/cur/dir/~other"}, {"Sub Dir", "/cur/dir/Sub Dir"},
      {"/../..", "/"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ExpandDirectory(c.Typed, "/cur/dir", "/home/u"), c.Expanded) << c.Typed;
  }
}

}  // namespace
