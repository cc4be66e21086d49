// Ignore files: git's wildcard rules, one file's patterns, and whole searches with g compared
// with what git itself leaves out (git ls-files) over a tree of hard cases; then .ignore, the
// global excludes file, a repository above the searched directory, and bad ignore files.
#include "grep/ignore_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "grep/run_program.h"

namespace grepcom {
namespace {

using testing::RunGrep;
using testing::TempTree;

TEST(IgnoreRulesTest, WildMatchFollowsGit) {
  struct Case {
    const char* Pattern;
    const char* Text;
    bool PathName;
    bool Match;
  };
  const Case cases[] = {
      {"*.o", "a.o", true, true},
      {"*.o", "d/a.o", true, false},  // * does not cross "/" in a path
      {"*.o", "d/a.o", false, true},
      {"a?c", "abc", true, true},
      {"a?c", "a/c", true, false},
      {"**/b", "b", true, true},
      {"**/b", "x/y/b", true, true},
      {"a/**/b", "a/b", true, true},
      {"a/**/b", "a/x/y/b", true, true},
      {"a/**/b", "ab/b", true, false},
      {"a/**", "a/x/y", true, true},
      {"a/**", "a", true, false},
      {"a**b", "a/x/b", true, false},  // not between slashes: an ordinary star
      {"a**b", "axxb", true, true},
      {"[abc].c", "b.c", true, true},
      {"[!abc].c", "b.c", true, false},
      {"[^abc].c", "d.c", true, true},
      {"[a-c]x", "bx", true, true},
      {"[a-c]x", "dx", true, false},
      {"[]]x", "]x", true, true},
      {"[a-]x", "-x", true, true},
      {"[[:digit:]]z", "5z", true, true},
      {"[[:digit:]]z", "az", true, false},
      {"[[:bogus:]]z", "az", true, false},
      {"[[:upper:][:digit:]]", "Q", true, true},
      {"\\*x", "*x", true, true},
      {"\\*x", "ax", true, false},
      {"[unclosed", "u", true, false},
      {"*", "", true, true},
      {"a*", "a/b", true, false},
      {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true,
       false},
      {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true, true},
      {"\xff*", "\xff\xfe", true, true},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the pattern and
  // text are printed because the row has no other label.
  for (const Case& c : cases) {
    EXPECT_EQ(WildMatch(c.Pattern, c.Text, c.PathName), c.Match) << c.Pattern << " " << c.Text;
  }
}

TEST(IgnoreRulesTest, TheLastMatchingPatternDecides) {
  auto file = IgnoreFile::Parse(
      "# a comment\n"
      "*.o\n"
      "!keep.o\n"
      "\\#hash\n"
      "\\!bang\n"
      "trail\\ \n"
      "blank   \n"
      "/top.txt\n"
      "build/\n"
      "doc/*.html\n"
      "\r\n"
      "crlf.txt\r\n");
  using V = IgnoreFile::Verdict;
  struct Case {
    const char* Path;
    bool IsDirectory;
    V Verdict;
  };
  // "x/keep.o" matches both "*.o" and the later "!keep.o", so the result is kKept. kNone means
  // that no pattern matched, which leaves the decision to an outer level, whereas kKept settles
  // it.
  const Case cases[] = {
      {"a.o", false, V::kIgnored},       {"x/a.o", false, V::kIgnored},
      {"keep.o", false, V::kKept},       {"x/keep.o", false, V::kKept},
      {"#hash", false, V::kIgnored},     {"# a comment", false, V::kNone},
      {"!bang", false, V::kIgnored},     {"trail ", false, V::kIgnored},
      {"trail", false, V::kNone},        {"blank", false, V::kIgnored},
      {"top.txt", false, V::kIgnored},   {"x/top.txt", false, V::kNone},
      {"build", true, V::kIgnored},      {"x/build", true, V::kIgnored},
      {"build", false, V::kNone},        {"doc/a.html", false, V::kIgnored},
      {"x/doc/a.html", false, V::kNone},  // a "/" inside anchors the pattern
      {"doc/x/a.html", false, V::kNone}, {"crlf.txt", false, V::kIgnored},
  };
  for (const Case& c : cases) {
    // Match wants the whole path and its last component, so "x/top.txt" is passed with "top.txt",
    // and a path without a slash serves as its own name.
    std::string_view path = c.Path;
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    EXPECT_EQ(file->Match(path, name, c.IsDirectory), c.Verdict) << c.Path;
  }
}

// The files a search with g reads, from its -czo listing of every file.
std::set<std::string> Searched(const TempTree& tree, std::vector<std::string> environment,
                               const std::string& directory = "") {
  std::set<std::string> files;
  // MaskMatches refuses a name with a leading dot unless the mask allows such names, so ".*" runs
  // beside "*.*". The set merges the two listings.
  for (const char* mask : {"*.*", ".*"}) {
    // The search string occurs in none of the files the callers create, so each file that is read
    // gives a line "path:0". A file missing from the output was left out by the ignore rules.
    testing::Run run = RunGrep(tree.Path(), {"-dgczo", "zqzqzq", directory + mask}, environment);
    // A message on standard error fails the test here, so a case that expects one has to call
    // RunGrep itself.
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    size_t pos = 0;
    while (pos < run.Out.size()) {
      size_t end = run.Out.find('\n', pos);
      std::string line = run.Out.substr(pos, end - pos);
      pos = end + 1;
      // The notice for a mask that finds nothing is not a path. The length check keeps the
      // subtraction below from wrapping on a very short line.
      if (line.rfind("No files matching", 0) != 0 && line.size() > 2) {
        files.insert(line.substr(0, line.size() - 2));  // less ":0"
      }
    }
  }
  return files;
}

class IgnoreProgramTest : public ::testing::Test {
 protected:
  // HOME and XDG_CONFIG_HOME point into the temporary tree and the system configuration is
  // switched off, so the ignore settings of the machine running the test cannot change the result.
  // The same list is given to git and to the searches.
  void SetUp() override {
    tree_.Put("home/.gitconfig", "");
    environment_ = {"HOME=" + tree_.Path() + "/home",
                    "XDG_CONFIG_HOME=" + tree_.Path() + "/home/.config", "GIT_CONFIG_NOSYSTEM=1"};
  }
  TempTree tree_;
  std::vector<std::string> environment_;
};

TEST_F(IgnoreProgramTest, AgreesWithGitOnHardCases) {
  if (system("command -v git >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "git is missing";
  }
  tree_.Put("w/.gitignore",
            "# comment\n\\#hash\n*.o\n!keep.o\n/anchored.txt\nbuild/\ndoc/**/gen\n**/deep.tmp\n"
            "a/**/b.txt\nlogs/*\n!logs/important.log\ntrail\\ \n[abc].cfg\n*.[!x]z\n"
            "space\\ name\n\\!bang\ndironly/\nfoo/*.x\nnested/\n\xfe\xff*\n\xc3\xa9*\n");
  // The inner file wins over the outer one: "!*.o" brings back sub/x.o and sub/deeper/y.o.
  // "/rooted.txt" is anchored to sub, so the rooted.txt at the top stays.
  tree_.Put("w/sub/.gitignore", "!*.o\nlocal.txt\n/rooted.txt\n*.log\ncrlf.txt\r\n");
  tree_.Put("w/sub/deeper/.gitignore", "!w.log\n");
  const char* files[] = {"x.o",
                         "keep.o",
                         "sub/x.o",
                         "sub/deeper/y.o",
                         "anchored.txt",
                         "sub/anchored.txt",
                         "build/a.c",
                         "sub/build/a.c",
                         "doc/gen",
                         "doc/x/y/gen",
                         "other/gen",
                         "deep.tmp",
                         "q/r/deep.tmp",
                         "a/b.txt",
                         "a/x/y/b.txt",
                         "b.txt",
                         "logs/x.log",
                         "logs/important.log",
                         "trail ",
                         "trail",
                         "a.cfg",
                         "d.cfg",
                         "f.az",
                         "f.xz",
                         "space name",
                         "!bang",
                         "#hash",
                         "dironly/f.c",
                         "sub/dironly",
                         "foo/a.x",
                         "foo/bar/a.x",
                         "nested/deep/f.c",
                         "sub/local.txt",
                         "sub/rooted.txt",
                         "rooted.txt",
                         "sub/w.log",
                         "sub/deeper/w.log",
                         "sub/crlf.txt",
                         "info-1.txt",
                         "global.txt",
                         "sub/global.txt",
                         "\xfe\xff\x31",
                         "\xc3\xa9t\xc3\xa9",
                         ".hidden",
                         "sub/.hidden.o",
                         "plain.c"};
  for (const char* name : files) {
    tree_.Put(std::string("w/") + name, "x\n");
  }
  // The exclude line is appended after git init, which creates the .git directory it goes into.
  ASSERT_TRUE(tree_.Shell("cd w && git init -q . && printf 'info-*.txt\\n' >> .git/info/exclude"));
  // The .gitconfig is empty, so the global excludes file is the default one under XDG_CONFIG_HOME.
  tree_.Put("home/.config/git/ignore", "global.txt\n");
  // The listing is written outside w, so it cannot turn up in either result.
  std::string listing = tree_.Path() + "/git-files";
  std::string command = "cd w && env";
  for (const std::string& setting : environment_) {
    command += " '" + setting + "'";
  }
  // Nothing has been added to the index, so -o lists every file that is not ignored. With -z the
  // names end in NUL and come unquoted, which the names with bytes above 0x7F need to compare
  // equal.
  command += " git ls-files -z -o --exclude-standard > '" + listing + "'";
  ASSERT_TRUE(tree_.Shell(command));
  std::string text = testing::ReadAllFrom(open(listing.c_str(), O_RDONLY));
  std::set<std::string> by_git;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\0', pos);
    // git ran inside w and names files relative to it, while the search shows them with the typed
    // "w/".
    by_git.insert("w/" + text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::set<std::string> ours = Searched(tree_, environment_, "w/");
  EXPECT_EQ(ours, by_git);
  EXPECT_EQ(ours.count("w/.git/config"), 0u);
  // Two nearly empty sets would also agree, so a minimum size shows that the comparison covered
  // something.
  EXPECT_GT(ours.size(), 10u);
}

TEST_F(IgnoreProgramTest, IgnoreFilesOutsideGitAndPrecedence) {
  // No repository: the ignore files of the tree still hold, .ignore over .gitignore.
  tree_.Put("t/.gitignore", "*.log\nlocal.txt\n");
  tree_.Put("t/.ignore", "!keep.log\n");
  // The innermost directory decides first, so t/sub/b.log is kept although the outer "*.log"
  // matches it.
  tree_.Put("t/sub/.gitignore", "!*.log\n");
  tree_.Put("home/.config/git/ignore", "global.txt\n");
  for (const char* name : {"a.log", "keep.log", "local.txt", "sub/b.log", "global.txt", "c.c"}) {
    tree_.Put(std::string("t/") + name, "x\n");
  }
  // a.log and local.txt fall to .gitignore and global.txt to the global file, which holds without
  // a repository too. The ignore files themselves are ordinary files and are listed.
  std::set<std::string> expected = {"t/.gitignore", "t/.ignore",        "t/keep.log",
                                    "t/c.c",        "t/sub/.gitignore", "t/sub/b.log"};
  EXPECT_EQ(Searched(tree_, environment_, "t/"), expected);
  // core.excludesFile names another global file, with ~ for the home directory.
  tree_.Put("home/.gitconfig", "[core]\n\texcludesFile = ~/my-ignores\n");
  // The configured file replaces the default one instead of adding to it: c.c disappears and
  // global.txt comes back.
  tree_.Put("home/my-ignores", "c.c\n");
  expected.erase("t/c.c");
  expected.insert("t/global.txt");
  EXPECT_EQ(Searched(tree_, environment_, "t/"), expected);
  // Without g nothing is left out.
  testing::Run plain = RunGrep(tree_.Path(), {"-dlo", "x", "t/*.log"}, environment_);
  EXPECT_EQ(plain.Out, "t/a.log\nt/keep.log\nt/sub/b.log\n");
}

TEST_F(IgnoreProgramTest, ARepositoryAboveTheSearchedDirectoryCounts) {
  // The pattern is anchored two levels above the file it hides. The shown name "r/top/gen" less
  // its first 6 bytes, behind the lead "top/", gives "top/gen", which the pattern matches.
  tree_.Put("r/.gitignore", "/top/gen/\n*.tmp\n");
  // A .git directory made by hand with just this file is enough to mark the repository's top, so
  // this test does not need git.
  tree_.Put("r/.git/info/exclude", "secret.txt\n");
  tree_.Put("r/top/gen/g.c", "x\n");
  tree_.Put("r/top/a.tmp", "x\n");
  tree_.Put("r/top/secret.txt", "x\n");
  tree_.Put("r/top/main.c", "x\n");
  std::set<std::string> expected = {"r/top/main.c"};
  EXPECT_EQ(Searched(tree_, environment_, "r/top/"), expected);
}

TEST_F(IgnoreProgramTest, BadIgnoreFilesNeverStopTheSearch) {
  // 100,000 patterns, invalid UTF-8, and a pattern of many stars.
  std::string many;
  // Each turn writes a plain name and a suffix pattern, 200,000 in all, both of the kinds answered
  // by hash look-up.
  for (int k = 0; k < 100000; ++k) {
    many += "name" + std::to_string(k) + "\n*.e" + std::to_string(k) + "\n";
  }
  // The star pattern ends in "b" and the long name holds only "a", so it can never match; a
  // matcher that tried every split between the stars would not finish in reasonable time.
  many += "\xff\xfe\xfd\n*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b\n";
  tree_.Put("big/.gitignore", many);
  tree_.Put("big/name99999", "x\n");
  tree_.Put("big/f.e12345", "x\n");
  tree_.Put("big/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "x\n");
  tree_.Put("big/\xff\xfe\xfd", "x\n");
  tree_.Put("big/kept.c", "x\n");
  std::set<std::string> expected = {
      "big/.gitignore", "big/kept.c",
      "big/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
  EXPECT_EQ(Searched(tree_, environment_, "big/"), expected);

  // A FIFO named .gitignore is not read (a message), a link loop and a link are not followed.
  tree_.Put("odd/sub/kept.c", "x\n");
  tree_.Put("odd/sub/gone.c", "x\n");
  tree_.Put("odd/elsewhere", "kept.c\n");
  // Opening a FIFO for reading normally waits for a writer, so a blocking open would hang the
  // search here.
  ASSERT_EQ(mkfifo((tree_.Path() + "/odd/.gitignore").c_str(), 0644), 0);
  // This link points to itself, so following it could only fail.
  ASSERT_EQ(symlink(".ignore", (tree_.Path() + "/odd/.ignore").c_str()), 0);
  // The target lists kept.c, so kept.c in the output shows that the link was not followed.
  ASSERT_EQ(symlink("../elsewhere", (tree_.Path() + "/odd/sub/.gitignore").c_str()), 0);
  // Following this link would lead back to odd and list the same files again under longer names.
  ASSERT_EQ(symlink("..", (tree_.Path() + "/odd/sub/up").c_str()), 0);
  testing::Run run = RunGrep(tree_.Path(), {"-dglo", "x", "odd/"}, environment_);
  EXPECT_EQ(run.Out, "odd/sub/gone.c\nodd/sub/kept.c\n");
  EXPECT_NE(run.Err.find("odd/.gitignore is not a regular file"), std::string::npos) << run.Err;
  // An error outranks a match in the exit status, so the result is 2 although lines were selected.
  EXPECT_EQ(run.Status, 2);
}

}  // namespace
}  // namespace grepcom
