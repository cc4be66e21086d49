// A replacement is all or nothing: the old file stays whole until the new one is complete, its
// mode is kept, and no temporary file is left behind either way.
#include "platform/replacement_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/cleanup_registry.h"
#include "platform/testing/test_files.h"

namespace {

TEST(ReplacementFileTest, CommitReplacesWholeAndKeepsTheMode) {
  TScratchDirectory dir;
  const std::string path = dir / "RESULT.LST";
  WriteTextFile(path, "old\r\n");
  chmod(path.c_str(), 0640);
  {
    TReplacementFile file(path);
    ASSERT_TRUE(file.Ok());
    EXPECT_TRUE(file.Write("new", 3));
    // Until Commit the old file is all that is there under the name.
    EXPECT_EQ(ReadTextFile(path), "old\r\n");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadTextFile(path), "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(ReplacementFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
  TScratchDirectory dir;
  const std::string path = dir / "keldor.dsk";
  WriteTextFile(path, "old");
  {
    // Never committed: as if the writer gave up.
    TReplacementFile file(path);
    ASSERT_TRUE(file.Ok());
    file.Write("partial", 7);
  }
  EXPECT_EQ(ReadTextFile(path), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
  {
    // A target that cannot be replaced: a directory of that name.
    const std::string taken = dir / "taken";
    std::filesystem::create_directory(taken);
    std::filesystem::create_directory(taken + "/inside");
    TReplacementFile file(taken);
    EXPECT_FALSE(file.Ok());
    file.Write("x", 1);
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(EntriesIn(dir.Path()), 2);
  // A directory that does not exist: nothing can be made.
  TReplacementFile nowhere(dir / "missing/file");
  EXPECT_FALSE(nowhere.Ok());
  EXPECT_FALSE(nowhere.Commit());
}

// A name that is a link is written through: the link stays and the file it names gets the new
// bytes. A name that is no regular file (a device, a pipe) is never renamed over.
TEST(ReplacementFileTest, LinksAreFollowedAndSpecialFilesRefused) {
  TScratchDirectory dir;
  const std::string target = dir / "notes.txt";
  const std::string link = dir / "link.txt";
  WriteTextFile(target, "old");
  ASSERT_EQ(symlink("notes.txt", link.c_str()), 0);
  {
    TReplacementFile file(link);
    ASSERT_TRUE(file.Ok());
    file.Write("new", 3);
    EXPECT_TRUE(file.Commit());
  }
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadTextFile(target), "new");
  EXPECT_EQ(EntriesIn(dir.Path()), 2);

  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    TReplacementFile file(fifo);
    EXPECT_FALSE(file.Ok());
    EXPECT_FALSE(file.Commit());
  }
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(EntriesIn(dir.Path()), 3);
}

// Another user's link is never written through, whether in a sticky world-writable directory or
// in one of ours: the victim stays, and so does the link.
TEST(ReplacementFileTest, ForeignLinksAreRefused) {
  TScratchDirectory dir;
  const std::string shared = dir / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string victim = dir / "victim";
  WriteTextFile(victim, "root only");
  for (const std::string& link : {shared + "/keldor.dsk", dir / "RESULT.LST"}) {
    if (!PlantForeignLink(victim, link)) {
      GTEST_SKIP() << "links of another user need root";
    }
    TReplacementFile file(link);
    EXPECT_FALSE(file.Ok()) << link;
    EXPECT_EQ(errno, EACCES) << link;
    file.Write("planted", 7);
    EXPECT_FALSE(file.Commit()) << link;
    EXPECT_EQ(ReadTextFile(victim), "root only") << link;
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(EntriesIn(shared), 1);
  EXPECT_EQ(EntriesIn(dir.Path()), 3);
}

// The temporary file goes at once on Discard, and with a fatal signal while it exists.
TEST(ReplacementFileTest, TemporaryFileGoesOnDiscardAndOnAFatalSignal) {
  TScratchDirectory dir;
  const std::string path = dir / "keldor.dsk";
  {
    TReplacementFile file(path);
    ASSERT_TRUE(file.Ok());
    ASSERT_EQ(EntriesIn(dir.Path()), 1);
    file.Discard();
    EXPECT_EQ(EntriesIn(dir.Path()), 0);
    EXPECT_FALSE(file.Ok());
    EXPECT_FALSE(file.Commit());
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TReplacementFile file(path);
    file.Write("half", 4);
    InstallCleanupSignalHandlers();
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

}  // namespace
