// Directory, name and extension of POSIX paths, in one table.
#include "support/path_utils.h"

#include <gtest/gtest.h>

namespace {

// Holds a path and its expected parts in each row, and runs the rows through the splitting
// functions and through ChangeExt with and without force. The two ChangeExt results differ just
// where the path already has an extension.
struct TPathCase {
  const char* Path;
  const char* Dir;
  const char* Name;
  const char* WithoutExt;
  const char* DskForced;
  const char* DskKept;
};

// The rows cover dots in directory names, two dots in one name, a leading dot, an empty last
// component and an empty path. For "dir/" the name is empty, so the new extension directly follows
// the slash.
constexpr TPathCase kPathCases[] = {
    {"/usr/bin/keldor", "/usr/bin/", "keldor", "/usr/bin/keldor", "/usr/bin/keldor.dsk",
     "/usr/bin/keldor.dsk"},
    {"/tools/KELDOR.EXE", "/tools/", "KELDOR", "/tools/KELDOR", "/tools/KELDOR.dsk",
     "/tools/KELDOR.EXE"},
    {"KELDOR", "", "KELDOR", "KELDOR", "KELDOR.dsk", "KELDOR.dsk"},
    {"a.b/c.d/file.tar.gz", "a.b/c.d/", "file.tar", "a.b/c.d/file.tar", "a.b/c.d/file.tar.dsk",
     "a.b/c.d/file.tar.gz"},
    {"a.b/c", "a.b/", "c", "a.b/c", "a.b/c.dsk", "a.b/c.dsk"},
    {"/home/u/.profile", "/home/u/", ".profile", "/home/u/.profile", "/home/u/.profile.dsk",
     "/home/u/.profile.dsk"},
    {"dir/", "dir/", "", "dir/", "dir/.dsk", "dir/.dsk"},
    {"", "", "", "", ".dsk", ".dsk"},
    {"/averyveryverylongname.extension", "/", "averyveryverylongname", "/averyveryverylongname",
     "/averyveryverylongname.dsk", "/averyveryverylongname.extension"},
};

TEST(PathUtilsTest, SplitsAndChangesExtensions) {
  for (const TPathCase& test : kPathCases) {
    EXPECT_EQ(DirOf(test.Path), test.Dir) << test.Path;
    EXPECT_EQ(NameOf(test.Path), test.Name) << test.Path;
    EXPECT_EQ(PathWithoutExt(test.Path), test.WithoutExt) << test.Path;
    EXPECT_EQ(ChangeExt(test.Path, ".dsk", true), test.DskForced) << test.Path;
    EXPECT_EQ(ChangeExt(test.Path, ".dsk", false), test.DskKept) << test.Path;
    // ExtOf has no column of its own; it is checked by joining the two halves back into the path.
    EXPECT_EQ(PathWithoutExt(test.Path) + ExtOf(test.Path), test.Path);
  }
}

}  // namespace
