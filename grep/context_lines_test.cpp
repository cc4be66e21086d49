// Context lines against the standard grep: a table of real files searched by GREP.COM with x and
// by /usr/bin/grep with -C, whose lines must agree byte for byte in the UNIX format (with and
// without numbers, with v, across files, over the pieces and long lines of big files, from
// standard input). The second form's own marks and the counts are checked as exact rows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a command line through the shell (arguments are fixed words of this file) and returns
// its standard output.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return text;
  }
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    text.append(chunk, got);
  }
  int code = pclose(pipe);
  if (status != nullptr) {
    *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  }
  return text;
}

std::string Without(const std::string& text, const std::string& line_start) {
  std::istringstream lines(text);
  std::string line;
  std::string kept;
  while (std::getline(lines, line)) {
    if (line.rfind(line_start, 0) != 0) {
      kept += line + "\n";
    }
  }
  return kept;
}

class ContextLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = getenv("KELDOR_BIN");
    program_ = std::string(bin ? bin : "bin") + "/GREP.COM";
    char pattern[] = "/tmp/grep-context-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string numbers;
    for (int k = 1; k <= 40; ++k) {
      numbers += "line " + std::to_string(k) + "\n";
    }
    Put("numbers.txt", numbers);
    Put("edges.txt", "hit first\na\nb\nc\nd\ne\nhit last\n");
    Put("adjacent.txt", "x\nhit 1\ny\nz\nhit 2\nw\nv\nu\n");
    Put("nonl.txt", "a\nb\nhit\nc");
    Put("nonl_context.txt", "hit\nc");
    Put("empty.txt", "");
    Put("bin.dat", "hit\n" + std::string(1, '\0') + "\nhit\n");
    Put("dashes.txt", "--\nhit\n--\n");
    // Many pieces of the searcher's reads, matches on both sides of their seams.
    std::string big;
    for (int k = 1; k <= 60000; ++k) {
      big += (k % 4093 == 0 || k % 4093 == 2) ? "needle " + std::to_string(k) + "\n"
                                              : "hay hay hay " + std::to_string(k) + "\n";
    }
    Put("big.txt", big);
    // Selected lines near every seam, so that lines held over from one piece to the next show.
    std::string dense;
    for (int k = 1; k <= 60000; ++k) {
      dense += (k % 50 == 0 ? "needle " : "hay ") + std::to_string(k) + "\n";
    }
    Put("dense.txt", dense);
    std::string wide(5 * 1024 * 1024, 'y');
    Put("long.txt", "a\n" + wide + "\nhit\n" + wide + "\nb\nc\nd\nhit\n");
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf " + dir_).c_str()), 0); }

  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string Grep(const std::string& arguments, int* status = nullptr) {
    return Shell("cd " + dir_ + " && XDG_CONFIG_HOME=" + dir_ + "/cfg " + program_ + " " +
                     arguments + " 2>/dev/null",
                 status);
  }

  std::string program_;
  std::string dir_;
};

TEST_F(ContextLinesTest, UnixFormatMatchesStandardGrep) {
  if (access("/usr/bin/grep", X_OK) != 0) {
    GTEST_SKIP() << "no /usr/bin/grep to compare with";
  }
  struct Row {
    const char* Ours;    // GREP.COM's options, search string and files
    const char* Theirs;  // grep's
  };
  const Row rows[] = {
      {"-ox2n 'line 1[07]' numbers.txt", "-Hn -C2 'line 1[07]' numbers.txt"},      // apart
      {"-ox2n 'line 1[03]' numbers.txt", "-Hn -C2 'line 1[03]' numbers.txt"},      // overlapping
      {"-ox2n 'line 1[05]' numbers.txt", "-Hn -C2 'line 1[05]' numbers.txt"},      // touching
      {"-ox1n 'line [12]$' numbers.txt", "-Hn -C1 'line [12]$' numbers.txt"},      // first line
      {"-ox3n 'line 40' numbers.txt", "-Hn -C3 'line 40' numbers.txt"},            // last line
      {"-ox1n hit edges.txt adjacent.txt", "-Hn -C1 hit edges.txt adjacent.txt"},  // files
      {"-ox1 hit edges.txt adjacent.txt", "-H -C1 hit edges.txt adjacent.txt"},    // no numbers
      {"-ox0n 'line [1-3]$' numbers.txt", "-Hn -C0 'line [1-3]$' numbers.txt"},
      {"-ox0n 'line [13]$' numbers.txt", "-Hn -C0 'line [13]$' numbers.txt"},
      {"-ox1n hit nonl.txt nonl_context.txt empty.txt adjacent.txt",
       "-Hn -C1 hit nonl.txt nonl_context.txt empty.txt adjacent.txt"},
      {"-ox1n hit dashes.txt", "-Hn -C1 hit dashes.txt"},
      {"-ovx1n 'line [0-9]*[02-9]$' numbers.txt", "-Hvn -C1 'line [0-9]*[02-9]$' numbers.txt"},
      {"-ox500n 'line 20' numbers.txt", "-Hn -C500 'line 20' numbers.txt"},
      {"-ox3n needle big.txt", "-Hn -C3 needle big.txt"},
      {"-ox3n needle 'big.*'", "-Hn -C3 needle big.txt"},  // found by a wildcard
      {"-ox20n needle dense.txt", "-Hn -C20 needle dense.txt"},
      {"-ox24n needle dense.txt", "-Hn -C24 needle dense.txt"},  // every group touching
      {"-ox3 needle dense.txt", "-H -C3 needle dense.txt"},
      {"-ovx2n hay dense.txt", "-Hvn -C2 hay dense.txt"},
      {"-ox2n hit long.txt", "-Hn -C2 hit long.txt"},  // long lines as context
      {"-ox1n hit edges.txt bin.dat adjacent.txt", "-Hn -C1 hit edges.txt adjacent.txt"},
  };
  for (const Row& row : rows) {
    std::string ours = Without(Grep(row.Ours), "Binary file ");
    std::string theirs = Shell("cd " + dir_ + " && /usr/bin/grep " + row.Theirs + " 2>/dev/null");
    EXPECT_FALSE(theirs.empty()) << row.Theirs;
    EXPECT_TRUE(ours == theirs) << row.Ours << "\n--- ours:\n"
                                << ours.substr(0, 2000) << "\n--- grep:\n"
                                << theirs.substr(0, 2000);
  }
  // Standard input is read once, its lines printed as they gather.
  std::string ours = Grep("-ox3n needle < big.txt");
  std::string theirs = Shell("cd " + dir_ + " && /usr/bin/grep -n -C3 needle big.txt");
  std::string stripped;
  std::istringstream lines(ours);
  for (std::string line; std::getline(lines, line);) {
    stripped += line == "--" ? line + "\n" : line.substr(strlen("(standard input)") + 1) + "\n";
  }
  EXPECT_FALSE(theirs.empty());
  EXPECT_TRUE(stripped == theirs) << ours.substr(0, 2000);
}

TEST_F(ContextLinesTest, SecondFormCountsAndBinaryFiles) {
  struct Row {
    const char* Arguments;
    std::string Out;
  };
  const Row rows[] = {
      {"-x1n hit adjacent.txt",
       "File adjacent.txt:\n    1- x\n    2  hit 1\n    3- y\n    4- z\n    5  hit 2\n    6- w\n"},
      {"-x1 hit edges.txt", "File edges.txt:\nhit first\n- a\n--\n- e\nhit last\n"},
      {"-x0n 'line [13]$' numbers.txt", "File numbers.txt:\n    1  line 1\n--\n    3  line 3\n"},
      {"-x2c hit edges.txt adjacent.txt",
       "File edges.txt: 2 lines match\nFile adjacent.txt: 2 lines match\n"},
      {"-x2l hit edges.txt bin.dat nonl.txt", "edges.txt\nbin.dat\nnonl.txt\n"},
      {"-x2n hit bin.dat", "Binary file bin.dat matches\n"},
      {"-x1zo hit adjacent.txt",
       "adjacent.txt:2\nadjacent.txt-x\nadjacent.txt:hit 1\nadjacent.txt-y\nadjacent.txt-z\n"
       "adjacent.txt:hit 2\nadjacent.txt-w\n"},
  };
  for (const Row& row : rows) {
    int status = -1;
    std::string out = Grep(row.Arguments, &status);
    EXPECT_EQ(out, row.Out) << row.Arguments;
    EXPECT_EQ(status, 0) << row.Arguments;
  }
}

TEST_F(ContextLinesTest, LetterIsCheckedStoredAndShown) {
  int status = -1;
  Grep("-x hit edges.txt", &status);
  EXPECT_EQ(status, 2);
  Grep("-x+ hit edges.txt", &status);
  EXPECT_EQ(status, 2);
  Grep("-x99999999 hit edges.txt", &status);
  EXPECT_EQ(status, 2);
  // Off is the factory state; stored with u, it governs later searches and the help text.
  EXPECT_NE(Grep("?").find("\n  -x-  context lines"), std::string::npos);
  Grep("-ux3 < /dev/null", &status);
  EXPECT_EQ(status, 0);
  std::string help = Grep("?");
  EXPECT_NE(help.find("\n  -x3  context lines"), std::string::npos);
  EXPECT_EQ(help.find("-x+"), std::string::npos);
  EXPECT_EQ(Grep("-o 'line 40' numbers.txt"),
            "numbers.txt-line 37\nnumbers.txt-line 38\nnumbers.txt-line 39\nnumbers.txt:line 40\n");
  EXPECT_EQ(Grep("-ox- 'line 40' numbers.txt"), "numbers.txt:line 40\n");
}

}  // namespace
