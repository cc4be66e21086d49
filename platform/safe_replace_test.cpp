// The file calls of a replace: what a read for writing refuses, that a write keeps the owner and
// mode and never renames over a file that changed, leftovers, the private directory and the lock.
#include "platform/safe_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/testing/test_files.h"

namespace {

// Runs the file calls against real files, links and directories in a scratch directory and checks
// both the reported result and what is left on disk. Reads that feed a write pass their identity
// on, as a caller would. Counting the directory's entries afterwards shows whether a temporary
// file was left or too much was removed. Some checks depend on the user running them: giving a
// file away is tried only as the superuser.
TEST(SafeReplaceTest, ReadForWritingRefusesWhatCannotBeWrittenWhole) {
  TScratchDirectory scratch;
  WriteTextFile(scratch / "plain", "text\n");
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Make;
    TFileCheck Expected;
  };
  // The cases run in order in one directory, and the link case relies on the plain file made
  // above. For the missing case nothing is created, so the name does not exist.
  const TCase cases[] = {
      {"plain", [](const std::string&) {}, TFileCheck::Ok},
      {"missing", [](const std::string&) {}, TFileCheck::Missing},
      {"link", [&](const std::string& p) { symlink((scratch / "plain").c_str(), p.c_str()); },
       TFileCheck::SymbolicLink},
      {"hard",
       [&](const std::string& p) {
         WriteTextFile(p, "x");
         // The second name raises the link count to 2, which is enough to be refused.
         link(p.c_str(), (scratch / "hard2").c_str());
       },
       TFileCheck::SeveralLinks},
      {"readonly",
       [](const std::string& p) {
         WriteTextFile(p, "x");
         // No write bit at all, so the case also holds when the test runs as the superuser.
         chmod(p.c_str(), 0444);
       },
       TFileCheck::ReadOnly},
      {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, TFileCheck::NotRegular},
      {"dir", [](const std::string& p) { mkdir(p.c_str(), 0700); }, TFileCheck::NotRegular},
  };
  for (const TCase& c : cases) {
    const std::string path = scratch / c.Name;
    c.Make(path);
    std::string bytes;
    // The hard link and read-only cases depend on for_writing being true; a plain read skips both
    // checks.
    EXPECT_EQ(ReadFileForReplace(path, bytes, true).Check, c.Expected) << c.Name;
  }
  std::string bytes;
  EXPECT_EQ(ReadFileForReplace(scratch / "plain", bytes, true).Check, TFileCheck::Ok);
  EXPECT_EQ(bytes, "text\n");
}

TEST(SafeReplaceTest, ALinkIsFollowedOnlyIntoTheTree) {
  TScratchDirectory scratch;
  mkdir((scratch / "tree").c_str(), 0755);
  mkdir((scratch / "tree/sub").c_str(), 0755);
  WriteTextFile(scratch / "tree/sub/file", "x");
  WriteTextFile(scratch / "outside", "x");
  struct TCase {
    const char* Name;
    std::string Target;
    TLinkCheck Expected;
  };
  // Relative targets start from the link's own directory, the tree. "../tree/sub/file" leaves the
  // tree and comes back, which is allowed because only the final place counts; a directory or a
  // missing target gives Broken.
  const TCase cases[] = {
      {"in", "sub/file", TLinkCheck::Followed},
      {"up_and_in", "../tree/sub/file", TLinkCheck::Followed},
      {"out", "../outside", TLinkCheck::Outside},
      {"dir", "sub", TLinkCheck::Broken},
      {"nowhere", "missing", TLinkCheck::Broken},
  };
  for (const TCase& c : cases) {
    const std::string link = scratch / "tree/" + c.Name;
    ASSERT_EQ(symlink(c.Target.c_str(), link.c_str()), 0);
    const TLinkTarget target = LinkTargetInside(link, scratch / "tree");
    EXPECT_EQ(target.Check, c.Expected) << c.Name;
    if (c.Expected == TLinkCheck::Followed) {
      // The 14 characters of "/tree/sub/file" are compared and not the whole path, since realpath
      // may resolve links in the scratch directory's own path.
      EXPECT_EQ(target.Target.substr(target.Target.size() - 14), "/tree/sub/file");
    }
  }
  // The tree's name as a prefix of another directory's is not inside it.
  mkdir((scratch / "tree2").c_str(), 0755);
  WriteTextFile(scratch / "tree2/file", "x");
  symlink("../tree2/file", (scratch / "tree/sideways").c_str());
  EXPECT_EQ(LinkTargetInside(scratch / "tree/sideways", scratch / "tree").Check,
            TLinkCheck::Outside);
  // Checked only where such a link could be planted.
  if (PlantForeignLink(scratch / "tree/sub/file", scratch / "tree/foreign")) {
    EXPECT_EQ(LinkTargetInside(scratch / "tree/foreign", scratch / "tree").Check,
              TLinkCheck::Foreign);
  }
}

TEST(SafeReplaceTest, WriteKeepsOwnerAndModeAndLeavesNoTemporary) {
  TScratchDirectory scratch;
  const std::string path = scratch / "f";
  WriteTextFile(path, "old");
  // Differs from the 0600 that a temporary file starts with, so a mode that was not carried over
  // would show.
  chmod(path.c_str(), 0640);
  // Giving the file away works only for the superuser; elsewhere the owner is already ours.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  // Taken after the changes of mode and owner, so it holds what the write has to preserve.
  struct stat before {};
  stat(path.c_str(), &before);
  std::string bytes;
  const TFileRead read = ReadFileForReplace(path, bytes, true);
  ASSERT_EQ(read.Check, TFileCheck::Ok);
  const TFileWrite write = ReplaceFileContent(path, "new bytes", read.Identity, true);
  ASSERT_EQ(write.Outcome, TWriteOutcome::Written);
  EXPECT_EQ(ReadTextFile(path), "new bytes");
  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // A new inode shows that the file was replaced by a rename and not rewritten in place.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(EntriesIn(scratch.Path()), 1);
}

TEST(SafeReplaceTest, WriteRefusesAFileThatChangedSinceItWasRead) {
  TScratchDirectory scratch;
  const std::string path = scratch / "f";
  WriteTextFile(path, "old");
  std::string bytes;
  const TFileRead read = ReadFileForReplace(path, bytes, true);
  // 26 bytes in place of 3: the size alone differs, so the test does not depend on how finely the
  // file system keeps time.
  WriteTextFile(path, "someone else's longer text");
  EXPECT_EQ(ReplaceFileContent(path, "new", read.Identity, false).Outcome, TWriteOutcome::Changed);
  EXPECT_EQ(ReadTextFile(path), "someone else's longer text");
  // The temporary file was already written when the check failed, so a single entry shows that it
  // was removed again.
  EXPECT_EQ(EntriesIn(scratch.Path()), 1);
}

TEST(SafeReplaceTest, LeftoversOfAKilledWriteAreRemovedAndNothingElse) {
  TScratchDirectory scratch;
  const std::string path = scratch / "f.c";
  WriteTextFile(path, "x");
  // Six characters after the prefix, the form mkostemp gives.
  WriteTextFile(scratch / (TemporaryPrefixFor(path) + "a1B2c3"), "half");
  // Nine characters follow the prefix; cutting six leaves ".f.c.keldor-lon", which is no wanted
  // prefix.
  WriteTextFile(scratch / (TemporaryPrefixFor(path) + "long-name"), "not ours");
  const std::string other = scratch / "g";
  WriteTextFile(scratch / (TemporaryPrefixFor(other) + "zzzzzz"), "half");
  // The right form, but for a path that is not passed in.
  WriteTextFile(scratch / (TemporaryPrefixFor(scratch / "unrelated") + "zzzzzz"), "not ours");
  EXPECT_EQ(RemoveLeftoverTemporaries({path, other}), 2);
  // Five files were made, "g" itself not among them. Two are removed, which leaves "f.c", the long
  // name and the unrelated one.
  EXPECT_EQ(EntriesIn(scratch.Path()), 3);
}

TEST(SafeReplaceTest, PrivateDirectoryIsMadeAndALinkIsRefused) {
  TScratchDirectory scratch;
  EXPECT_EQ(MakePrivateDirectory(scratch / "a/b/c").Check, TPrivateDirectoryCheck::Ok);
  struct stat status {};
  stat((scratch / "a/b/c").c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  symlink((scratch / "a").c_str(), (scratch / "l").c_str());
  // The link leads to a directory of this user's, so following it would have given Ok.
  EXPECT_EQ(MakePrivateDirectory(scratch / "l").Check, TPrivateDirectoryCheck::SymbolicLink);
  WriteTextFile(scratch / "file", "");
  EXPECT_EQ(MakePrivateDirectory(scratch / "file").Check, TPrivateDirectoryCheck::NotDirectory);
}

TEST(SafeReplaceTest, ASecondLockOnTheSameFileIsRefused) {
  TScratchDirectory scratch;
  TFileLock first;
  TFileLock second;
  EXPECT_EQ(first.TryLock(scratch / "lock"), 0);
  // flock ties a lock to the open file and not to the process, so two objects in one process
  // exclude each other just as two programs do.
  EXPECT_EQ(second.TryLock(scratch / "lock"), EWOULDBLOCK);
  EXPECT_FALSE(second.Held());
}

}  // namespace
