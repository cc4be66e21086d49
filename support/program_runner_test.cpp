// RunProgram keeps the caller's output before the child's and passes the error code on.
#include "support/program_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/test_files.h"

namespace {

// The parent's text is still in stdout's buffer when RunProgram is called, so without the flush
// there the child's line would reach the file first.
TEST(ProgramRunnerTest, OwnBufferedOutputComesFirst) {
  TScratchDirectory scratch;
  const int saved = dup(STDOUT_FILENO);
  // Empties the buffer while it still belongs to the real output, so earlier text stays out of the
  // captured file.
  std::fflush(stdout);
  const int capture = open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(capture, STDOUT_FILENO);
  std::fputs("parent ", stdout);
  TPipeline command;
  command.Stages.push_back({{"/bin/echo", "child"}, "", "", ""});
  const int result = RunProgram(command);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(capture);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadTextFile(scratch / "out"), "parent child\n");

  TPipeline missing;
  missing.Stages.push_back({{scratch / "nothing"}, "", "", ""});
  EXPECT_EQ(RunProgram(missing), 2);
}

}  // namespace
