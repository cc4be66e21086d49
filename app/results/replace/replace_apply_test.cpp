// Applying, undoing and recovering a replace on real files in a scratch tree: every byte but
// the replaced ones stays, a file that changed or cannot be written whole is skipped and named,
// undo gives back the old bytes newest first, and a program killed at any step of an apply
// leaves each file old or new, with the journal able to roll back or finish.
#include "app/results/replace/replace_apply.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "platform/testing/test_files.h"

namespace {

// Each test gets its own scratch directory holding the searched tree and, beside it, the journal.
// Keeping the journal out of the tree lets EntriesIn(Tree()) show whether an apply or undo left a
// temporary file behind. A test writes files, builds a plan from the lines a search would show,
// possibly changes the files, applies the plan and compares bytes. The journal starts empty for
// each test, so its first id is 1.
class ReplaceApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tree must exist before Write puts files in it. The journal's directory is not made here,
    // because Lock makes it when it is first taken.
    mkdir(Tree().c_str(), 0755);
    Journal = std::make_unique<TReplaceJournal>(Scratch / "state/keldor/replace");
  }
  std::string Tree() const { return Scratch / "tree"; }
  std::string PathOf(const std::string& name) const { return Tree() + "/" + name; }

  // A name with a slash needs its directory made first, as the test with "sub/real" does.
  void Write(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      WriteTextFile(PathOf(name), bytes);
    }
  }

  // The lines a search for SEARCH shows in each of NAMES, as the result window holds them.
  static std::vector<TResultLine> LinesOf(const std::string& name, const std::string& bytes,
                                          const std::string& search) {
    std::vector<TResultLine> lines;
    long number = 1;
    // The condition is <= so that a last line without a newline is still seen. For "foo\nx\n" of 6
    // bytes the starts are 0, 4 and 6, the last giving an empty text, and then 7 ends the loop.
    for (std::size_t start = 0; start <= bytes.size(); ++number) {
      std::size_t end = bytes.find('\n', start);
      end = end == std::string::npos ? bytes.size() : end;
      const std::string text = bytes.substr(start, end - start);
      if (text.find(search) != std::string::npos) {
        // A line is listed once however many matches it has; finding each match in "foo foo" is
        // left to the plan.
        lines.push_back({name, number, text});
      }
      start = end + 1;
    }
    return lines;
  }

  // The files are read as they are at this call, so a test that wants a file to differ from its
  // plan must change it afterwards. The default replacement is three bytes longer than the search,
  // so each edit moves the text behind it.
  TReplacePlan Plan(const std::vector<std::string>& names, const std::string& search = "foo",
                    const std::string& replacement = "barbaz") {
    std::vector<TResultLine> lines;
    for (const std::string& name : names) {
      // The order of NAMES becomes the order of the lines. Tests that toggle by index, or that
      // expect the second of two names to be refused, depend on it.
      for (TResultLine& line : LinesOf(name, ReadTextFile(PathOf(name)), search)) {
        lines.push_back(std::move(line));
      }
    }
    TReplaceRequest request;
    request.Search.Text = search;
    // A literal search agrees with the plain find in LinesOf.
    request.Search.Options.Regex = false;
    request.Replacement = replacement;
    request.BaseDirectory = Tree();
    TReplacePlan plan;
    std::string error;
    // ASSERT_TRUE needs a function returning void, so a failed build is recorded here and the test
    // runs on with whatever PLAN holds.
    EXPECT_TRUE(TReplacePlan::Build(request, lines, plan, error)) << error;
    return plan;
  }

  // Accepts the name as given or as a full path in the tree. The pointer leads into REPORT and is
  // valid only as long as it is; null means the report has no entry for the file, so callers check
  // it before use.
  const TFileOutcome* OutcomeOf(const TReplaceReport& report, const std::string& name) const {
    for (const TFileOutcome& file : report.Files) {
      if (file.File == name || file.File == PathOf(name)) {
        return &file;
      }
    }
    return nullptr;
  }

  // Declared before Journal and so destroyed after it.
  TScratchDirectory Scratch;
  std::unique_ptr<TReplaceJournal> Journal;
};

// All cases go through one apply and one undo. Several edits in a file test the shifting of
// offsets: in "foo\nx\nfoo foo\n" the matches are at 0, 6 and 10, and after the apply the new
// texts are at 0, 9 and 16, which is where undo has to look for them.
TEST_F(ReplaceApplyTest, EveryByteButTheReplacedOnesStaysAndUndoGivesThemBack) {
  struct TCase {
    const char* Name;
    std::string Old;
    std::string New;
  };
  // The "nul" case passes lengths because a string built from a bare literal would end at its
  // first NUL. The 10 and 16 take in the literal's own terminator, so that file ends with a NUL
  // byte too. The "latin1" case holds bytes that are not valid UTF-8.
  const TCase cases[] = {
      {"lf", "foo\nx\nfoo foo\n", "barbaz\nx\nbarbaz barbaz\n"},
      {"crlf", "a foo\r\n\r\nfoo\r\n", "a barbaz\r\n\r\nbarbaz\r\n"},
      {"cr", "foo\rfoo\r", "barbaz\rbarbaz\r"},
      {"no_final_end", "x\nfoo", "x\nbarbaz"},
      {"nul", std::string("\0foo\0\nfoo", 10), std::string("\0barbaz\0\nbarbaz", 16)},
      {"latin1", "caf\xe9 foo\n\xff\n", "caf\xe9 barbaz\n\xff\n"},
      {"mixed", "foo\r\nfoo\nfoo\r", "barbaz\r\nbarbaz\nbarbaz\r"},
  };
  std::vector<std::string> names;
  for (const TCase& c : cases) {
    Write({{c.Name, c.Old}});
    names.push_back(c.Name);
  }
  const TReplaceReport report = ApplyReplace(Plan(names), *Journal);
  ASSERT_TRUE(report.Ok) << report.Error;
  EXPECT_EQ(report.WrittenFiles(), std::size(cases)) << report.Text();
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadTextFile(PathOf(c.Name)), c.New) << c.Name;
  }
  const TReplaceReport undo = UndoLastReplace(*Journal);
  ASSERT_TRUE(undo.Ok) << undo.Error;
  EXPECT_EQ(undo.WrittenFiles(), std::size(cases)) << undo.Text();
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadTextFile(PathOf(c.Name)), c.Old) << c.Name;
  }
  // One entry for each case means that neither the apply nor the undo left a temporary file.
  EXPECT_EQ(EntriesIn(Tree()), static_cast<int>(std::size(cases)));
  // The undo above used up the only journal, so a second one finds nothing.
  EXPECT_EQ(UndoLastReplace(*Journal).Error, "There is no replace to undo.");
}

TEST_F(ReplaceApplyTest, AFileThatChangedOrCannotBeWrittenWholeIsSkippedAndNamed) {
  struct TCase {
    const char* Name;
    // A std::function is needed because one of the lambdas captures the fixture to reach Scratch,
    // and a capturing lambda does not convert to a function pointer.
    std::function<void(const std::string& path)> Change;
    const char* Reason;
  };
  const TCase cases[] = {
      {"edited", [](const std::string& p) { WriteTextFile(p, "1\nfoo?\nfoo\n"); },
       "line 2 differs"},
      {"truncated", [](const std::string& p) { WriteTextFile(p, "1\n"); }, "line 2 is gone"},
      {"deleted", [](const std::string& p) { unlink(p.c_str()); }, "gone"},
      {"readonly", [](const std::string& p) { chmod(p.c_str(), 0444); }, "read-only"},
      {"linked", [](const std::string& p) { link(p.c_str(), (p + ".second").c_str()); },
       "several hard links"},
      {"link_outside",
       [&](const std::string& p) {
         // The bytes read through the link are the same as before, so the refusal has to come from
         // where the link leads and not from a difference in content.
         rename(p.c_str(), (Scratch / "outside").c_str());
         symlink((Scratch / "outside").c_str(), p.c_str());
       },
       "symbolic link to a file outside the searched tree"},
      {"link_broken",
       [](const std::string& p) {
         unlink(p.c_str());
         symlink("nowhere", p.c_str());
       },
       "leads to no regular file"},
  };
  std::vector<std::string> names{"kept"};
  Write({{"kept", "1\nfoo\nfoo\n"}});
  for (const TCase& c : cases) {
    Write({{c.Name, "1\nfoo\nfoo\n"}});
    names.push_back(c.Name);
  }
  // Built while all files still hold the searched text; the changes below then stand for what
  // happens between a search and its apply.
  const TReplacePlan plan = Plan(names);
  std::map<std::string, std::string> before;
  for (const TCase& c : cases) {
    c.Change(PathOf(c.Name));
    // Taken after the change, since those are the bytes the apply must keep. Where nothing can be
    // read an empty string stands in, and the comparison below is skipped by the same PathExists
    // test.
    before[c.Name] = PathExists(PathOf(c.Name)) ? ReadTextFile(PathOf(c.Name)) : "";
  }
  const TReplaceReport report = ApplyReplace(plan, *Journal);
  ASSERT_TRUE(report.Ok) << report.Error;
  EXPECT_EQ(ReadTextFile(PathOf("kept")), "1\nbarbaz\nbarbaz\n");
  // This counts files, not changes: "kept" has two replacements and counts once.
  EXPECT_EQ(report.WrittenFiles(), 1u) << report.Text();
  for (const TCase& c : cases) {
    const TFileOutcome* outcome = OutcomeOf(report, c.Name);
    ASSERT_NE(outcome, nullptr) << c.Name;
    EXPECT_FALSE(outcome->Written) << c.Name;
    EXPECT_NE(outcome->Reason.find(c.Reason), std::string::npos)
        << c.Name << ": " << outcome->Reason;
    // The report's text must carry the name and the full reason together, so the user can tell
    // which file was skipped and why.
    EXPECT_NE(report.Text().find(std::string(c.Name) + ": " + outcome->Reason), std::string::npos);
    if (PathExists(PathOf(c.Name))) {
      EXPECT_EQ(ReadTextFile(PathOf(c.Name)), before[c.Name]) << c.Name;
    }
  }
  // Read by its own path, as the apply must not have reached it through the link.
  EXPECT_EQ(ReadTextFile(Scratch / "outside"), "1\nfoo\nfoo\n");
}

// Renaming a new file over the link itself would turn the link into a regular file and leave
// "sub/real" old. The write therefore has to land on the file the link leads to.
TEST_F(ReplaceApplyTest, AUsersLinkIntoTheTreeIsWrittenThroughAndTheLinkStays) {
  mkdir(PathOf("sub").c_str(), 0755);
  Write({{"sub/real", "foo\n"}, {"other", "foo\n"}});
  symlink("sub/real", PathOf("link").c_str());
  // The result shows the file under both names: it is written once, the second name named.
  TReplacePlan plan = Plan({"link", "sub/real"});
  const TReplaceReport report = ApplyReplace(plan, *Journal);
  EXPECT_EQ(report.WrittenFiles(), 1u) << report.Text();
  EXPECT_NE(report.Text().find("sub/real: it is the same file as link"), std::string::npos)
      << report.Text();
  EXPECT_EQ(ReadTextFile(PathOf("sub/real")), "barbaz\n");
  // lstat looks at the link itself; stat would follow it and report a regular file even when the
  // link is intact.
  struct stat entry {};
  ASSERT_EQ(lstat(PathOf("link").c_str(), &entry), 0);
  EXPECT_TRUE(S_ISLNK(entry.st_mode));
  ASSERT_TRUE(UndoLastReplace(*Journal).Ok);
  EXPECT_EQ(ReadTextFile(PathOf("sub/real")), "foo\n");

  // Another user's link is not followed, even into the tree.
  if (PlantForeignLink(PathOf("other"), PathOf("foreign"))) {
    // Runs only when PlantForeignLink returns true; otherwise the test ends with the checks above.
    const TReplaceReport foreign = ApplyReplace(Plan({"foreign"}), *Journal);
    EXPECT_EQ(foreign.WrittenFiles(), 0u);
    EXPECT_NE(foreign.Text().find("another user's"), std::string::npos) << foreign.Text();
    EXPECT_EQ(ReadTextFile(PathOf("other")), "foo\n");
  }
}

// Another program writing a file after it was checked and journalled, before it is renamed:
// that file is left with the other program's bytes, the rest is written, and undo touches only
// what this apply wrote.
TEST_F(ReplaceApplyTest, AFileChangedAfterItsCheckIsLeftToTheOtherWriter) {
  Write({{"a", "foo\n"}, {"b", "foo\n"}});
  TApplyOptions options;
  // The hook runs inside ApplyReplace, so the other program's write falls exactly between the
  // journal and the renames, without a second process or any waiting.
  options.StepHook = [&](TApplyStep step, std::size_t) {
    if (step == TApplyStep::JournalWritten) {
      // The new bytes still have "foo" at offset 0, so the edit alone would fit and give "barbaz,
      // theirs". Only a comparison of the whole content shows that the file changed.
      WriteTextFile(PathOf("b"), "foo, theirs\n");
    }
  };
  const TReplaceReport report = ApplyReplace(Plan({"a", "b"}), *Journal, options);
  EXPECT_EQ(report.WrittenFiles(), 1u);
  EXPECT_NE(report.Text().find("b: it changed while the replace was written"), std::string::npos)
      << report.Text();
  EXPECT_EQ(ReadTextFile(PathOf("a")), "barbaz\n");
  EXPECT_EQ(ReadTextFile(PathOf("b")), "foo, theirs\n");
  const TReplaceReport undo = UndoLastReplace(*Journal);
  // The exact text also shows that undo has no line for "b": a file this apply did not write is no
  // concern of its undo.
  EXPECT_EQ(undo.Text(), "Written: 1 file, 1 change.");
  EXPECT_EQ(ReadTextFile(PathOf("a")), "foo\n");
  EXPECT_EQ(ReadTextFile(PathOf("b")), "foo, theirs\n");
}

TEST_F(ReplaceApplyTest, OnlyChosenChangesAreWritten) {
  Write({{"a", "foo\nfoo\nfoo\n"}, {"b", "foo\n"}, {"c", "foo\n"}});
  TReplacePlan plan = Plan({"a", "b", "c"});
  // Indexes count from 0, and changes start out chosen. This drops the second change of "a", and
  // the next line drops the only change of "b".
  plan.ToggleChange(0, 1);
  plan.ToggleFile(1);
  // A file none of whose changes is chosen is not even looked at.
  plan.ToggleFile(2);
  // With the file gone, looking at it would add a line to the report, which the exact comparison
  // of Text() below would catch.
  unlink(PathOf("c").c_str());
  struct stat before {};
  stat(PathOf("b").c_str(), &before);
  const TReplaceReport report = ApplyReplace(plan, *Journal);
  EXPECT_EQ(report.Text(), "Written: 1 file, 2 changes.");
  EXPECT_EQ(ReadTextFile(PathOf("a")), "barbaz\nfoo\nbarbaz\n");
  struct stat after {};
  stat(PathOf("b").c_str(), &after);
  // A file put in place by rename gets a new inode even when its bytes are the same, so an equal
  // inode shows that "b" was not rewritten.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadTextFile(PathOf("b")), "foo\n");
}

// Twelve rounds take the journal ids from one digit to two, so newest first has to put 10 before
// 9.
TEST_F(ReplaceApplyTest, UndoGoesNewestFirstAndLeavesAFileChangedSinceAlone) {
  Write({{"a", "v0\n"}, {"b", "v0\n"}});
  for (int i = 0; i < 12; ++i) {
    const std::string from = "v" + std::to_string(i);
    const TReplaceReport report =
        ApplyReplace(Plan({"a", "b"}, from, "v" + std::to_string(i + 1)), *Journal);
    ASSERT_EQ(report.WrittenFiles(), 2u) << report.Text();
  }
  EXPECT_EQ(Journal->Finished().size(), 12u);
  // From here "b" no longer holds what the newest replace wrote, which was "v12".
  WriteTextFile(PathOf("b"), "mine\n");
  // The round with i = 12 brings "a" back to "v11", and the one with i = 1 to "v0". Each undo has
  // to use up its journal although "b" is skipped; otherwise the next round would meet the same
  // journal again and "a" would not move on.
  for (int i = 12; i > 0; --i) {
    const TReplaceReport undo = UndoLastReplace(*Journal);
    ASSERT_TRUE(undo.Ok) << undo.Error;
    EXPECT_EQ(ReadTextFile(PathOf("a")), "v" + std::to_string(i - 1) + "\n");
    if (i == 12) {
      const TFileOutcome* b = OutcomeOf(undo, "b");
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->Written);
      EXPECT_NE(undo.Text().find("changed since the replace"), std::string::npos) << undo.Text();
    }
  }
  EXPECT_EQ(ReadTextFile(PathOf("b")), "mine\n");
}

TEST_F(ReplaceApplyTest, AHeldLockOrAnUnfinishedApplyStopsTheNextOne) {
  Write({{"a", "foo\n"}});
  const TReplacePlan plan = Plan({"a"});
  {
    // Held only to the end of this block, so that the second apply below is stopped by the
    // unfinished journal and not by the lock.
    TFileLock other;
    std::string error;
    // Taking the lock also makes the journal's directory, which Journal->Write below needs.
    ASSERT_TRUE(Journal->Lock(other, error));
    const TReplaceReport report = ApplyReplace(plan, *Journal);
    EXPECT_FALSE(report.Ok);
    EXPECT_NE(report.Text().find("Another keldor"), std::string::npos);
    EXPECT_EQ(ReadTextFile(PathOf("a")), "foo\n");
  }
  // A record without files is enough: a journal counts as unfinished when it has no ".done"
  // companion, whatever it holds.
  TJournalRecord unfinished;
  unfinished.Id = Journal->NextId();
  std::string error;
  ASSERT_TRUE(Journal->Write(unfinished, false, error));
  const TReplaceReport report = ApplyReplace(plan, *Journal);
  EXPECT_FALSE(report.Ok);
  EXPECT_NE(report.Error.find("did not finish"), std::string::npos);
  EXPECT_EQ(ReadTextFile(PathOf("a")), "foo\n");
}

// A child with a file size limit fails its writes with EFBIG as a full disk fails them with
// ENOSPC: once in the journal (many edits, so the journal is the larger), once in the file (a
// large file with one edit, so the journal is the smaller).
TEST_F(ReplaceApplyTest, AFullDiskStopsTheApplyOrTheFileAndLeavesItWhole) {
  struct TCase {
    const char* Name;
    std::string Content;
    std::string Replacement;
    bool JournalFails;
  };
  // With a replacement of 25 bytes the new file has 100 * 26 = 2600 bytes and fits the limit of
  // 3000. Each edit takes 8 + (8 + 3) + (8 + 25) = 52 bytes in the journal, so 100 of them make
  // 5200 and do not fit. The second case turns this round: its file has 4004 bytes, its one edit
  // 30.
  std::string many;
  for (int i = 0; i < 100; ++i) {
    many += "foo\n";
  }
  const TCase cases[] = {
      {"journal", many, "a-much-longer-replacement", true},
      {"file", std::string(4000, 'x') + "foo\n", "bar", false},
  };
  for (const TCase& c : cases) {
    Write({{c.Name, c.Content}});
    const TReplacePlan plan = Plan({c.Name}, "foo", c.Replacement);
    // The limit holds for a whole process, and an ordinary process cannot raise a hard limit
    // again, so it is set in a child. The child inherits the plan and the journal object.
    const pid_t child = fork();
    if (child == 0) {
      // By default SIGXFSZ ends the process; with the signal ignored, the write fails with EFBIG
      // and the code under test gets to handle it.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{3000, 3000};
      setrlimit(RLIMIT_FSIZE, &limit);
      const TReplaceReport report = ApplyReplace(plan, *Journal);
      // A journal that cannot be written fails the whole apply before any file is touched. A file
      // that cannot be written is skipped and named, and the apply itself still counts as Ok.
      const bool as_expected =
          c.JournalFails ? !report.Ok && report.Error.find("disk is full") != std::string::npos &&
                               report.Error.find("Nothing was changed") != std::string::npos
                         : report.Ok && report.WrittenFiles() == 0 &&
                               report.Text().find(std::string(c.Name) + ": the disk is full") !=
                                   std::string::npos;
      // A failed EXPECT in the child would not reach the parent, so the result travels as the exit
      // status. _exit also keeps the child from running the rest of the test and the fixture's
      // destructors.
      _exit(as_expected ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.Name;
    EXPECT_EQ(ReadTextFile(PathOf(c.Name)), c.Content) << c.Name;
    // Neither case may leave a journal: nothing was written, so there is nothing to recover and
    // nothing to undo.
    EXPECT_TRUE(Journal->UnfinishedIds().empty()) << c.Name;
    EXPECT_TRUE(Journal->Finished().empty()) << c.Name;
    EXPECT_EQ(EntriesIn(Tree()), 1) << c.Name;
    // Removed so that the next case again counts a single entry in the tree.
    unlink(PathOf(c.Name).c_str());
  }
}

// A journal directory this user may not write: as the superuser, whom no permission stops, the
// child becomes user nobody first.
TEST_F(ReplaceApplyTest, AReadOnlyJournalDirectoryChangesNothing) {
  Write({{"a", "foo\n"}});
  const TReplacePlan plan = Plan({"a"});
  std::string error;
  {
    // Taken once to make the directories and the lock file while that is still permitted, and let
    // go at the end of the block so that the child can take it.
    TFileLock made;
    ASSERT_TRUE(Journal->Lock(made, error)) << error;
  }
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    // Lock refuses a directory that belongs to another user, so ownership has to move to the
    // child's user; otherwise the error would be about the owner and not about the permission.
    for (const std::string& path :
         {Scratch.Path(), Tree(), PathOf("a"), Scratch / "state", Scratch / "state/keldor",
          Journal->Directory(), Journal->Directory() + "/lock"}) {
      ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0) << path;
    }
  }
  // Read and search stay allowed, so the existing lock file can be reached, but no new file can be
  // made in the directory.
  chmod(Journal->Directory().c_str(), 0500);
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Status 2 tells this failure apart from a wrong report.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) {
      _exit(2);
    }
    const TReplaceReport report = ApplyReplace(plan, *Journal);
    _exit(!report.Ok && report.Error.find("Permission denied") != std::string::npos &&
                  report.Error.find("Nothing was changed") != std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Without write permission on the directory, an ordinary user could not remove its entries
  // afterwards.
  chmod(Journal->Directory().c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadTextFile(PathOf("a")), "foo\n");
}

// An undo that cannot write a file (here: a file size limit, as a full disk) keeps the journal;
// run again with room, it puts back the rest.
TEST_F(ReplaceApplyTest, AnUndoStoppedByAFullDiskCanBeRunAgain) {
  Write({{"small", "foo\n"}, {"large", std::string(5000, 'x') + "foo\n"}});
  ASSERT_EQ(ApplyReplace(Plan({"small", "large"}), *Journal).WrittenFiles(), 2u);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // "small" fits under the limit and "large", with more than 5000 bytes, does not, so the undo
    // gets only half way.
    const rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const TReplaceReport undo = UndoLastReplace(*Journal);
    _exit(undo.WrittenFiles() == 1 && undo.Text().find("run again") != std::string::npos &&
                  undo.Text().find("large: the disk is full") != std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadTextFile(PathOf("small")), "foo\n");
  // The failed write left the replaced content whole instead of a file cut off at the limit.
  EXPECT_EQ(ReadTextFile(PathOf("large")), std::string(5000, 'x') + "barbaz\n");
  const TReplaceReport again = UndoLastReplace(*Journal);
  // "small" already has its old bytes from the first undo and is still counted, so the report of a
  // repeated undo covers the whole replace.
  EXPECT_EQ(again.Text(), "Written: 2 files, 2 changes.");
  EXPECT_EQ(ReadTextFile(PathOf("large")), std::string(5000, 'x') + "foo\n");
  EXPECT_TRUE(Journal->FinishedIds().empty());
  EXPECT_EQ(EntriesIn(Tree()), 2);
}

// A kill at each step of an apply: afterwards every file is old or new, and the journal rolls
// back to all old or finishes to all new.
TEST_F(ReplaceApplyTest, AKillAtAnyStepLeavesEachFileOldOrNewAndRecoveryCompletesIt) {
  struct TCase {
    TApplyStep Step;
    // Compared with the index the hook is given; for the steps that concern no single file it is
    // 0.
    std::size_t File;
  };
  const TCase steps[] = {{TApplyStep::JournalWritten, 0}, {TApplyStep::FileWritten, 0},
                         {TApplyStep::FileWritten, 1},    {TApplyStep::FileWritten, 2},
                         {TApplyStep::AllWritten, 0},     {TApplyStep::Done, 0}};
  // Besides the plain "a" there is a file with CRLF and no final newline, and one with two matches
  // on a line, so a half-applied file would equal neither its old nor its new content.
  const std::map<std::string, std::string> old_files{
      {"a", "foo\n"}, {"b", "x\r\nfoo"}, {"c", "foo foo\n"}};
  const std::map<std::string, std::string> new_files{
      {"a", "barbaz\n"}, {"b", "x\r\nbarbaz"}, {"c", "barbaz barbaz\n"}};
  for (const TCase& step : steps) {
    // Every step is tried with both ways of recovery, each from fresh old files and an empty
    // journal.
    for (const bool finish : {false, true}) {
      const std::string label = std::to_string(static_cast<int>(step.Step)) + "/" +
                                std::to_string(step.File) + (finish ? " finish" : " roll back");
      Write(old_files);
      const TReplacePlan plan = Plan({"a", "b", "c"});
      const pid_t child = fork();
      if (child == 0) {
        TApplyOptions options;
        options.StepHook = [&](TApplyStep at, std::size_t file) {
          if (at == step.Step && file == step.File) {
            // SIGKILL cannot be caught, so no destructor or other cleanup runs in the child, as in
            // a real crash.
            raise(SIGKILL);
          }
        };
        ApplyReplace(plan, *Journal, options);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      // If the hook did not meet its step, the child would exit normally and this would fail, so
      // no step can pass untested.
      ASSERT_TRUE(WIFSIGNALED(status)) << label;
      // A kill inside a file's write leaves its temporary file; recovery takes it away.
      WriteTextFile(Tree() + "/" + TemporaryPrefixFor(PathOf("a")) + "Ab12Cd", "half");
      for (const auto& [name, bytes] : old_files) {
        const std::string now = ReadTextFile(PathOf(name));
        EXPECT_TRUE(now == bytes || now == new_files.at(name)) << label << " " << name;
      }
      const std::vector<std::uint64_t> unfinished = Journal->UnfinishedIds();
      // At Done the apply is complete and its journal finished, so there is nothing to recover;
      // both rounds of this step go back by an ordinary undo.
      if (step.Step == TApplyStep::Done) {
        EXPECT_TRUE(unfinished.empty()) << label;
        ASSERT_TRUE(UndoLastReplace(*Journal).Ok) << label;
      } else {
        ASSERT_EQ(unfinished.size(), 1u) << label;
        const TReplaceReport recovered = finish ? FinishUnfinished(*Journal, unfinished[0])
                                                : RollBackUnfinished(*Journal, unfinished[0]);
        ASSERT_TRUE(recovered.Ok) << label << recovered.Error;
        // All three files are counted, even those the kill had left in the wanted state already.
        EXPECT_EQ(recovered.WrittenFiles(), 3u) << label << recovered.Text();
        EXPECT_TRUE(Journal->UnfinishedIds().empty()) << label;
        // Finishing leaves one journal that can be undone; rolling back leaves none.
        EXPECT_EQ(Journal->Finished().size(), finish ? 1u : 0u) << label;
      }
      const auto& expected = finish && step.Step != TApplyStep::Done ? new_files : old_files;
      for (const auto& [name, bytes] : expected) {
        EXPECT_EQ(ReadTextFile(PathOf(name)), bytes) << label << " " << name;
      }
      // The three files alone remain, so the planted temporary file is gone, also after the undo
      // at Done.
      EXPECT_EQ(EntriesIn(Tree()), 3) << label;
      if (finish && step.Step != TApplyStep::Done) {
        // What was finished can be undone like any apply.
        ASSERT_TRUE(UndoLastReplace(*Journal).Ok) << label;
        EXPECT_EQ(ReadTextFile(PathOf("c")), old_files.at("c")) << label;
      }
      EXPECT_TRUE(Journal->Finished().empty()) << label;
    }
  }
}

// A kill in the middle of an undo, or of a roll back: doing it again puts back the rest.
TEST_F(ReplaceApplyTest, AKilledUndoOrRollBackIsCompletedByDoingItAgain) {
  // The largest size_t, which no file index reaches.
  constexpr std::size_t kAnyFile = ~std::size_t{0};
  const std::map<std::string, std::string> old_files{
      {"a", "foo\n"}, {"b", "foo\r\n"}, {"c", "foo"}};
  for (const bool undo : {true, false}) {
    Write(old_files);
    const TReplacePlan plan = Plan({"a", "b", "c"});
    // Forks a child that runs RUN with a hook killing it at the given step and file. It returns
    // true only if a signal ended the child, so a step that was not reached fails the caller's
    // assertion.
    const auto killed_at = [&](TApplyStep at, std::size_t file, auto&& run) {
      const pid_t child = fork();
      if (child == 0) {
        TApplyOptions options;
        options.StepHook = [&](TApplyStep step, std::size_t index) {
          if (step == at && (index == file || file == kAnyFile)) {
            raise(SIGKILL);
          }
        };
        run(options);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      return WIFSIGNALED(status);
    };
    if (undo) {
      ASSERT_EQ(ApplyReplace(plan, *Journal).WrittenFiles(), 3u);
      ASSERT_TRUE(killed_at(TApplyStep::FileWritten, 1,
                            [&](const TApplyOptions& o) { UndoLastReplace(*Journal, o); }));
      const TReplaceReport again = UndoLastReplace(*Journal);
      ASSERT_TRUE(again.Ok) << again.Error;
      // Files put back before the kill are counted again, so the repeated undo reports the full
      // replace.
      EXPECT_EQ(again.WrittenFiles(), 3u) << again.Text();
    } else {
      ASSERT_TRUE(killed_at(TApplyStep::FileWritten, 2,
                            [&](const TApplyOptions& o) { ApplyReplace(plan, *Journal, o); }));
      // at() throws when there is no unfinished journal, which fails the test instead of reading
      // past the end.
      const std::uint64_t id = Journal->UnfinishedIds().at(0);
      // Files are written on several threads: which ones the apply wrote before its kill
      // varies, so the roll back is killed at the first file it puts back.
      ASSERT_TRUE(killed_at(TApplyStep::FileWritten, kAnyFile,
                            [&](const TApplyOptions& o) { RollBackUnfinished(*Journal, id, o); }));
      // The same id still works, so the killed roll back must have kept its journal.
      ASSERT_TRUE(RollBackUnfinished(*Journal, id).Ok);
    }
    for (const auto& [name, bytes] : old_files) {
      EXPECT_EQ(ReadTextFile(PathOf(name)), bytes) << name << (undo ? " undo" : " roll back");
    }
    EXPECT_TRUE(Journal->UnfinishedIds().empty());
    EXPECT_TRUE(Journal->FinishedIds().empty());
  }
}

TEST_F(ReplaceApplyTest, ADamagedUnfinishedJournalIsRefusedAndItsFilesLeftAlone) {
  Write({{"a", "foo\n"}});
  const TReplacePlan plan = Plan({"a"});
  const pid_t child = fork();
  if (child == 0) {
    TApplyOptions options;
    // Killing after the file is written leaves the new bytes in place with a journal that is still
    // unfinished, the state in which a roll back would normally act.
    options.StepHook = [](TApplyStep at, std::size_t) {
      if (at == TApplyStep::FileWritten) {
        raise(SIGKILL);
      }
    };
    ApplyReplace(plan, *Journal, options);
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  const std::vector<std::uint64_t> unfinished = Journal->UnfinishedIds();
  ASSERT_EQ(unfinished.size(), 1u);
  // The first id in a fresh journal is 1, padded to ten digits.
  const std::string path = Journal->Directory() + "/0000000001.journal";
  std::string bytes = ReadTextFile(path);
  // Changes one bit in the body; the size and the magic line stay right, so it is the checksum
  // that has to notice.
  bytes[bytes.size() / 2] ^= 0x20;
  WriteTextFile(path, bytes);
  const TReplaceReport report = RollBackUnfinished(*Journal, unfinished[0]);
  EXPECT_FALSE(report.Ok);
  EXPECT_NE(report.Text().find("damaged"), std::string::npos) << report.Text();
  // The file keeps its new bytes: edits from a damaged journal could put wrong text into it.
  EXPECT_EQ(ReadTextFile(PathOf("a")), "barbaz\n");
}

TEST_F(ReplaceApplyTest, ADamagedNewestJournalStopsUndoInsteadOfUndoingAnOlderOne) {
  Write({{"a", "v0\n"}});
  ASSERT_EQ(ApplyReplace(Plan({"a"}, "v0", "v1"), *Journal).WrittenFiles(), 1u);
  ASSERT_EQ(ApplyReplace(Plan({"a"}, "v1", "v2"), *Journal).WrittenFiles(), 1u);
  // Undo needs both files of a finished replace, so each is damaged in turn while the other is
  // good.
  for (const char* name : {"0000000002.done", "0000000002.journal"}) {
    const std::string path = Journal->Directory() + "/" + name;
    const std::string good = ReadTextFile(path);
    // Cutting three bytes takes away part of the checksum at the end.
    WriteTextFile(path, good.substr(0, good.size() - 3));
    const TReplaceReport undo = UndoLastReplace(*Journal);
    EXPECT_FALSE(undo.Ok) << name;
    EXPECT_NE(undo.Text().find("damaged"), std::string::npos) << undo.Text();
    EXPECT_EQ(ReadTextFile(PathOf("a")), "v2\n") << name;
    // Put back so that the next round has one damaged file and the undo after the loop has none.
    WriteTextFile(path, good);
  }
  EXPECT_TRUE(UndoLastReplace(*Journal).Ok);
  EXPECT_EQ(ReadTextFile(PathOf("a")), "v1\n");
}

}  // namespace
