// The order in which GREP.COM is looked for, and where siphonex must be.
#include "app/grep_run/grep_discovery.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"

namespace {

// The current directory starts without a GREP.COM, so the first checks depend on PATH alone; the
// file added later must then win over PATH.
TEST(GrepDiscoveryTest, CurrentDirectoryThenPathInOrder) {
  TScratchDirectory scratch;
  for (const char* directory : {"cwd", "one", "two", "three", "dir-only"}) {
    mkdir((scratch / directory).c_str(), 0700);
  }
  WriteTextFile(scratch / "two/GREP.COM", "", true);
  WriteTextFile(scratch / "three/GREP.COM", "", true);
  // A directory named GREP.COM must not count as the program, so the search has to go on to the
  // next entry.
  mkdir((scratch / "dir-only/GREP.COM").c_str(), 0700);
  TScopedCurrentDirectory inside(scratch / "cwd");

  const std::string one = scratch / "one";
  const std::string two = scratch / "two";
  const std::string three = scratch / "three";
  const std::string dir_only = scratch / "dir-only";
  // Entry "one" has no GREP.COM, and "three" stands before "two" in this PATH, so "three" wins.
  EXPECT_EQ(SearchGrep(one + ":" + three + ":" + two, ""), three + "/GREP.COM");
  // An entry that already ends in "/" gets no second one.
  EXPECT_EQ(SearchGrep(dir_only + ":" + two + "/", ""), two + "/GREP.COM");
  EXPECT_EQ(SearchGrep(one, ""), "");
  // An empty PATH still counts as one empty entry, the current directory, which holds nothing yet.
  EXPECT_EQ(SearchGrep("", ""), "");

  // Found in the current directory, GrepPath is the bare name, whatever PATH says.
  WriteTextFile(scratch / "cwd/GREP.COM", "", true);
  EXPECT_EQ(SearchGrep(two, ""), "GREP.COM");
  EXPECT_EQ(SearchGrep("", ""), "GREP.COM");
}

TEST(GrepDiscoveryTest, EmptyPathEntryMeansCurrentDirectory) {
  TScratchDirectory scratch;
  mkdir((scratch / "cwd").c_str(), 0700);
  mkdir((scratch / "bin").c_str(), 0700);
  WriteTextFile(scratch / "bin/GREP.COM", "", true);
  TScopedCurrentDirectory inside(scratch.Path());
  // "cwd" has no GREP.COM and neither does the current directory that the empty entry stands for,
  // so "bin" is reached. A relative entry gives a relative path.
  EXPECT_EQ(SearchGrep("cwd::bin", ""), "bin/GREP.COM");
  {
    TScopedCurrentDirectory into_bin(scratch / "bin");
    EXPECT_EQ(SearchGrep("/nowhere:", ""), "GREP.COM");
  }
}

TEST(GrepDiscoveryTest, WritableByOthersInCurrentDirectoryIsPassedOver) {
  TScratchDirectory scratch;
  mkdir((scratch / "cwd").c_str(), 0700);
  mkdir((scratch / "bin").c_str(), 0700);
  WriteTextFile(scratch / "bin/GREP.COM", "", true);
  WriteTextFile(scratch / "cwd/GREP.COM", "", true);
  TScopedCurrentDirectory inside(scratch / "cwd");
  const std::string bin = scratch / "bin";
  // Each mode lets group, others or both write to the file, and any one of these is enough to pass
  // it over.
  for (mode_t mode : {0777, 0775, 0757}) {
    chmod("GREP.COM", mode);
    EXPECT_EQ(SearchGrep(bin, ""), bin + "/GREP.COM") << std::oct << mode;
    // The leading ":" names the current directory a second time, through PATH; that way in must
    // apply the same check as the first look.
    EXPECT_EQ(SearchGrep(":" + bin, ""), bin + "/GREP.COM") << std::oct << mode;
  }
  // The same file counts again once only its owner may write to it.
  chmod("GREP.COM", 0755);
  EXPECT_EQ(SearchGrep(bin, ""), "GREP.COM");
}

TEST(GrepDiscoveryTest, BesideTheProgramComesLast) {
  TScratchDirectory scratch;
  for (const char* directory : {"cwd", "bin", "install", "empty"}) {
    mkdir((scratch / directory).c_str(), 0700);
  }
  WriteTextFile(scratch / "install/GREP.COM", "", true);
  TScopedCurrentDirectory inside(scratch / "cwd");
  const std::string bin = scratch / "bin";
  // No file named keldor is created: only the directory part of the own path matters.
  const std::string own = scratch / "install/keldor";
  EXPECT_EQ(SearchGrep(bin, own), scratch / "install/GREP.COM");
  EXPECT_EQ(SearchGrep("", own), scratch / "install/GREP.COM");
  // Not known, or nothing beside it: nothing found.
  EXPECT_EQ(SearchGrep(bin, ""), "");
  // A bare name has no directory part, so the last step is skipped instead of looking in the
  // current directory.
  EXPECT_EQ(SearchGrep(bin, "keldor"), "");
  EXPECT_EQ(SearchGrep(bin, scratch / "empty/keldor"), "");

  // PATH and the current directory come first.
  WriteTextFile(scratch / "bin/GREP.COM", "", true);
  // The same call as at the start of the test now stops earlier, first at PATH and then at the
  // current directory.
  EXPECT_EQ(SearchGrep(bin, own), bin + "/GREP.COM");
  WriteTextFile(scratch / "cwd/GREP.COM", "", true);
  EXPECT_EQ(SearchGrep(bin, own), "GREP.COM");
}

// No files are needed, because PipePathBeside only builds the path and does not check that it
// exists. For "/keldor" the directory is "/", which must not be taken for an unknown one.
TEST(GrepDiscoveryTest, PipeOnlyBesideTheProgram) {
  EXPECT_EQ(PipePathBeside("/usr/local/bin/keldor"), "/usr/local/bin/siphonex");
  EXPECT_EQ(PipePathBeside("/keldor"), "/siphonex");
  EXPECT_EQ(PipePathBeside(""), "");
  EXPECT_EQ(PipePathBeside("keldor"), "");
}

}  // namespace
