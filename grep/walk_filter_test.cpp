// Exclusions among the masks: what one leaves out, the errors for empty or all-covering sets,
// and whole searches where masks and exclusions are mixed in any order.
#include "grep/walk_filter.h"

#include <gtest/gtest.h>

#include "grep/run_program.h"

namespace grepcom {
namespace {

TEST(WalkFilterTest, ExclusionsLeaveOutWhatTheyName) {
  struct Case {
    const char* Exclusion;
    const char* Path;
    size_t Leaf;
    bool IsDirectory;
    bool Excluded;
  };
  const Case cases[] = {
      {"!*.o", "a/b.o", 2, false, true},
      {"!*.O", "b.o", 0, false, true},  // ignoring case, as masks do
      {"!*.o", "a/b.c", 2, false, false},
      {"!*.o", "x.o", 0, true, true},       // a plain exclusion takes directories too
      {"!build/", "build", 0, true, true},  // a trailing slash: directories only
      {"!build/", "src/build", 4, true, true},
      {"!build/", "build", 0, false, false},
      {"!gen/*.c", "src/gen/z.c", 8, false, true},
      {"!gen/*.c", "gen/z.c", 4, false, true},
      {"!gen/*.c", "z.c", 0, false, false},
      {"!gen/*.c", "src/other/z.c", 10, false, false},
      {"!src/gen/", "x/src/gen", 6, true, true},
      {"!*", ".hidden", 0, false, false},  // the dot rule holds here too
      {"!.*", ".hidden", 0, false, true},
  };
  for (const Case& c : cases) {
    WalkFilter filter;
    std::vector<std::string> includes;
    ASSERT_FALSE(WalkFilter::FromMasks({"*.*", ".*", c.Exclusion}, false, filter, includes))
        << c.Exclusion;
    EXPECT_EQ(filter.Excludes(c.Path, c.Leaf, c.IsDirectory), c.Excluded)
        << c.Exclusion << " " << c.Path;
  }
}

TEST(WalkFilterTest, SplitsMasksAndRefusesEmptyResults) {
  struct Case {
    std::vector<std::string> Masks;
    std::vector<std::string> Includes;  // when accepted
    const char* Error;                  // a part of the message, or null
  };
  const Case cases[] = {
      {{"!*.o", "src/*.c", "!gen/"}, {"src/*.c"}, nullptr},
      {{"!*.o"}, {"*.*"}, nullptr},  // exclusions alone: every file here
      {{"!"}, {}, "names nothing"},
      {{"*.c", "!/"}, {}, "names nothing"},
      {{"*.c", "!*.C"}, {}, "leave out every file"},
      {{"*.c", "!*"}, {}, "leave out every file"},
      {{"src/", "!*.*"}, {}, "leave out every file"},
      {{"a.c", "!a.c", "b.c"}, {"a.c", "b.c"}, nullptr},  // b.c is still searched
      {{".*", "!*"}, {".*"}, nullptr},                    // "*" takes no dot names
  };
  for (const Case& c : cases) {
    WalkFilter filter;
    std::vector<std::string> includes;
    auto error = WalkFilter::FromMasks(c.Masks, false, filter, includes);
    if (c.Error == nullptr) {
      EXPECT_FALSE(error) << *error;
      EXPECT_EQ(includes, c.Includes);
    } else {
      ASSERT_TRUE(error) << c.Masks[0];
      EXPECT_NE(error->find(c.Error), std::string::npos) << *error;
    }
  }
}

TEST(WalkFilterTest, SearchesWithExclusions) {
  testing::TempTree tree;
  for (const char* name :
       {"x.c", "x.o", "src/y.c", "src/gen/z.c", "build/b.c", "a/build/c.c", "a/keep.h", "Build"}) {
    tree.Put(name, "foo\n");
  }
  struct Row {
    std::vector<std::string> Args;
    std::string Out;
    int Status;
  };
  const Row rows[] = {
      {{"-od", "foo", "!*.o", "!build/"},
       "Build:foo\nx.c:foo\na/keep.h:foo\nsrc/y.c:foo\n"
       "src/gen/z.c:foo\n",
       0},
      {{"-od", "foo", "!BUILD/", "*.c", "!gen/"}, "x.c:foo\nsrc/y.c:foo\n", 0},
      {{"-od", "foo", "*.c", "!src/gen/*.c", "!a/"}, "x.c:foo\nbuild/b.c:foo\nsrc/y.c:foo\n", 0},
      {{"-o", "foo", "x.c", "!x.c", "x.o"}, "No files matching: x.c\nx.o:foo\n", 0},
      {{"-ld", "foo", "src/", "!*.c"}, "No files matching: src/\n", 1},
      {{"-od", "foo", "*.c", "!*.c"}, "", 2},
      {{"-od", "foo", "!"}, "", 2},
  };
  for (const Row& row : rows) {
    testing::Run run = testing::RunGrep(tree.Path(), row.Args);
    std::string label = row.Args[2];
    EXPECT_EQ(run.Out, row.Out) << label;
    EXPECT_EQ(run.Status, row.Status) << label << " " << run.Err;
    EXPECT_EQ(run.Status == 2, !run.Err.empty()) << label << " " << run.Err;
  }
}

}  // namespace
}  // namespace grepcom
