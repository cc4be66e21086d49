// The shell escape's runner: which interpreter it picks, a failed start told apart from a run,
// and the caller kept alive while the child sends the process group's Ctrl-C and Ctrl-\.
#include "platform/interactive_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/testing/test_files.h"

namespace {

TEST(InteractiveProgramTest, ShellComesFromComspecThenShellThenBinSh) {
  struct TCase {
    std::optional<std::string> Comspec, Shell;
    const char* Expected;
  };
  const TCase cases[] = {
      {"/bin/dash", "/bin/bash", "/bin/dash"},
      {std::nullopt, "/bin/bash", "/bin/bash"},
      {"", "/bin/bash", "/bin/bash"},
      {std::nullopt, std::nullopt, "/bin/sh"},
      {"", "", "/bin/sh"},
  };
  for (const TCase& c : cases) {
    TScopedEnvironment comspec("COMSPEC", c.Comspec);
    TScopedEnvironment shell("SHELL", c.Shell);
    EXPECT_EQ(InteractiveShellPath(), c.Expected);
  }
}

TEST(InteractiveProgramTest, MissingProgramIsAFailedStart) {
  TScratchDirectory dir;
  EXPECT_EQ(RunInteractiveProgram(dir / "no-such-shell"), ENOENT);
  EXPECT_EQ(RunInteractiveProgram(""), ENOENT);
}

// The child interrupts its parent, as a Ctrl-C or Ctrl-\ typed at its prompt would; the
// caller lives on, gets its own handlers back, and the child's work is done.
TEST(InteractiveProgramTest, CallerIgnoresInterruptAndQuitWhileTheChildRuns) {
  TScratchDirectory dir;
  const std::string script = dir / "shell";
  const std::string marker = dir / "ran";
  WriteTextFile(script,
                "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\necho ran > '" + marker + "'\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_EQ(RunInteractiveProgram(script), 0);
  EXPECT_EQ(ReadTextFile(marker), "ran\n");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(InteractiveProgramTest, BareNameIsFoundAlongPath) {
  TScratchDirectory dir;
  const std::string marker = dir / "ran";
  WriteTextFile(dir / "myshell", "#!/bin/sh\necho ran > '" + marker + "'\n");
  ASSERT_EQ(chmod((dir / "myshell").c_str(), 0755), 0);
  TScopedEnvironment path("PATH", dir.Path() + ":/usr/bin:/bin");
  EXPECT_EQ(RunInteractiveProgram("myshell"), 0);
  EXPECT_TRUE(PathExists(marker));
}

}  // namespace
