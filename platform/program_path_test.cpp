// The program's own path and argv[0] resolution along PATH.
#include "platform/program_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"

namespace {

TEST(ProgramPathTest, OwnPathIsThisTestBinary) {
  // The argument has no part in the result as long as /proc/self/exe can be read.
  const std::string own = OwnProgramPath("ignored");
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.front(), '/');
  EXPECT_NE(own.find("platform_test"), std::string::npos);
}

TEST(ProgramPathTest, ResolvesArgvZeroLikeAShell) {
  TScratchDirectory scratch;
  mkdir((scratch / "bin").c_str(), 0700);
  mkdir((scratch / "other").c_str(), 0700);
  WriteTextFile(scratch / "bin/tool", "#!/bin/sh\n", true);
  // This one comes first on PATH below, so the search has to pass over a file without execute
  // permission.
  WriteTextFile(scratch / "other/tool", "not executable");
  WriteTextFile(scratch / "here", "#!/bin/sh\n", true);
  // Expected paths start from the directory with its links resolved, as the scratch path may lead
  // through one.
  char* real = realpath(scratch.Path().c_str(), nullptr);
  const std::string root(real);
  free(real);
  TScopedCurrentDirectory inside(scratch.Path());

  const std::string other = scratch / "other";
  const std::string bin = scratch / "bin";
  EXPECT_EQ(ResolveAlongPath("tool", other + ":" + bin), root + "/bin/tool");
  // "here" is not in bin, so the match comes from the empty entry between the colons.
  EXPECT_EQ(ResolveAlongPath("here", bin + "::" + other), root + "/here");
  EXPECT_EQ(ResolveAlongPath("here", bin), "");
  EXPECT_EQ(ResolveAlongPath("./bin/tool", ""), root + "/bin/tool");
  EXPECT_EQ(ResolveAlongPath("", bin), "");
}

}  // namespace
