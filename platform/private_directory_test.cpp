// Where the private directory is made, its mode, and its removal at the end and on a signal.
#include "platform/private_directory.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/cleanup_registry.h"
#include "platform/testing/test_files.h"

namespace {

// The tests point XDG_RUNTIME_DIR at a scratch directory, let Create work there and then look at
// the file system itself for what was made or removed. Cases that would harm the test process,
// such as running out of descriptors or dying from a signal, run in a forked child, and the parent
// judges the outcome after waitpid.
TEST(PrivateDirectoryTest, BaseOrderAndMode) {
  TScratchDirectory runtime;
  TScratchDirectory temporary;
  struct TBaseCase {
    std::optional<std::string> Runtime;
    std::optional<std::string> Temporary;
    std::string ExpectedBase;
  };
  // In the third row mkdtemp fails under the missing directory, so Create must go on to the next
  // base instead of giving up.
  const TBaseCase cases[] = {
      {runtime.Path(), temporary.Path(), runtime.Path()},
      {std::nullopt, temporary.Path(), temporary.Path()},
      {runtime / "missing", temporary.Path(), temporary.Path()},
      {std::nullopt, std::nullopt, "/tmp"},
  };
  for (const TBaseCase& test : cases) {
    TScopedEnvironment xdg("XDG_RUNTIME_DIR", test.Runtime);
    TScopedEnvironment tmp("TMPDIR", test.Temporary);
    auto directory = TPrivateDirectory::Create();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->Path().rfind(test.ExpectedBase + "/keldor-", 0), 0u) << directory->Path();
    struct stat status {};
    ASSERT_EQ(stat(directory->Path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(directory->FileName("KELDOR.$$$"), directory->Path() + "/KELDOR.$$$");
  }
}

TEST(PrivateDirectoryTest, RemovedWithItsFilesWhenDestroyed) {
  TScratchDirectory base;
  TScopedEnvironment xdg("XDG_RUNTIME_DIR", base.Path());
  std::string path;
  {
    auto directory = TPrivateDirectory::Create();
    ASSERT_NE(directory, nullptr);
    // Copied, since the string inside the object is gone by the time the path is checked.
    path = directory->Path();
    WriteTextFile(directory->FileName("KELDOR.$$$"), "line\r\n");
    // More entries than one directory read returns.
    for (int i = 0; i < 500; ++i) {
      // Each entry takes 48 bytes in getdents64's format, so 500 of them need about 24000 bytes,
      // several fills of the 4096-byte buffer.
      WriteTextFile(directory->FileName("entry-with-a-long-name-" + std::to_string(i)), "x");
    }
    // A search's own subdirectory, left by a search that could not clean up, and an empty one.
    ASSERT_EQ(mkdir(directory->FileName("run-full").c_str(), 0700), 0);
    WriteTextFile(directory->FileName("run-full/KELDOR.$$$"), "line\r\n");
    ASSERT_EQ(mkdir(directory->FileName("run-empty").c_str(), 0700), 0);
  }
  EXPECT_FALSE(PathExists(path));
}

TEST(PrivateDirectoryTest, EmptyDirectoryRemovedWithoutAFreeDescriptor) {
  TScratchDirectory base;
  const std::string path = base / "run-empty";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Once dup fails, openat in the removal fails as well and only the final unlinkat with
    // AT_REMOVEDIR, which needs no new descriptor, can do the work. The child uses up its own
    // table, not the test runner's.
    while (dup(STDERR_FILENO) >= 0) {
    }
    RemovePrivateDirectory(path.c_str());
    // Leaves without running destructors, so the child's copy of the scratch directory object
    // doesn't clean up what the parent still uses.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(PathExists(path));
}

// A process id that was in use and is no more: a child that has ended and been reaped.
pid_t GoneProcess() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

TEST(PrivateDirectoryTest, StartSweepsOnlyTheDirectoriesOfGoneOwners) {
  TScratchDirectory base;
  TScratchDirectory elsewhere;
  TScopedEnvironment xdg("XDG_RUNTIME_DIR", base.Path());
  const std::string gone = std::to_string(GoneProcess());
  // The parent process serves as a living owner other than this process, so kill(owner, 0) is what
  // spares its directory, not the comparison with getpid().
  const std::string alive = std::to_string(getppid());
  const std::string stale = base / ("keldor-" + gone + "-aB3xY9");
  ASSERT_EQ(mkdir(stale.c_str(), 0700), 0);
  WriteTextFile(stale + "/KELDOR.$$$", "line\r\n");
  ASSERT_EQ(mkdir((stale + "/run-Qw12er").c_str(), 0700), 0);
  WriteTextFile(stale + "/run-Qw12er/GREP.ERR", "message\n");
  struct TKeptCase {
    std::string Name;
    bool Directory;
  };
  // Each row fails a different check of the sweep. "file01" has the six characters OwnerOf wants,
  // so that name yields the gone owner and only the S_ISDIR test keeps it.
  const TKeptCase kept[] = {
      {"keldor-" + alive + "-aB3xY9", true},  // its owner still runs
      {"keldor-Zq81Lm", true},                // no owner in the name
      {"keldor-" + gone + "-file01", false},  // not a directory
      {"other-" + gone + "-aB3xY9", true},    // not Keldor's
  };
  for (const TKeptCase& c : kept) {
    if (c.Directory) {
      ASSERT_EQ(mkdir((base / c.Name).c_str(), 0700), 0);
    } else {
      WriteTextFile(base / c.Name, "x");
    }
  }
  // A link in the name of a stale directory is never followed.
  const std::string link = base / ("keldor-" + gone + "-link01");
  // The sweep's fstatat doesn't follow links, so it sees a link and not a directory, and the
  // target's contents must survive.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), link.c_str()), 0);
  WriteTextFile(elsewhere / "precious", "x");

  // The sweep happens inside Create, before mkdtemp, so everything above has to be in place by
  // now.
  auto directory = TPrivateDirectory::Create();
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->Path().rfind(base / ("keldor-" + std::to_string(getpid()) + "-"), 0), 0u)
      << directory->Path();
  EXPECT_FALSE(PathExists(stale));
  for (const TKeptCase& c : kept) {
    EXPECT_TRUE(PathExists(base / c.Name)) << c.Name;
  }
  EXPECT_TRUE(PathExists(elsewhere / "precious"));
}

TEST(PrivateDirectoryTest, RemovedOnFatalSignal) {
  TScratchDirectory base;
  TScopedEnvironment xdg("XDG_RUNTIME_DIR", base.Path());
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto directory = TPrivateDirectory::Create();
    // Installed after Create, so the directory is already registered for cleanup when the signal
    // comes.
    InstallCleanupSignalHandlers();
    WriteTextFile(directory->FileName("KELDOR.$$$"), "partial");
    const std::string& path = directory->Path();
    ssize_t written = write(report[1], path.data(), path.size());
    (void)written;
    close(report[1]);
    raise(SIGTERM);
    // Reached only if SIGTERM didn't end the process; the WIFSIGNALED check below then fails.
    _exit(0);
  }
  // With the parent's own write end open, read would wait forever if the child died before
  // writing.
  close(report[1]);
  char buffer[4096];
  const ssize_t length = read(report[0], buffer, sizeof(buffer));
  close(report[0]);
  int status = 0;
  // Waiting first makes sure the child's cleanup has finished before the path is looked up.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_GT(length, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(PathExists(std::string(buffer, static_cast<std::size_t>(length))));
}

}  // namespace
