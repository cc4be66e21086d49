// The journal's files: read back as written, a damaged one refused, the oldest dropped over the
// size limit, a directory that is a link refused, one lock at a time.
#include "app/results/replace/replace_journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/test_files.h"

namespace {

// The length is given because the literal begins with a NUL byte: taken as a C string it would
// come out empty. The edits are so also tried on content with a NUL in it.
const std::string kOld("\0aaaa", 5);

// A record of one file whose edits make "\0baccaa" of kOld, with SPARE more bytes of edit text.
TJournalRecord Record(std::uint64_t id, std::size_t spare = 0) {
  TJournalRecord record;
  record.Id = id;
  record.Time = 1700000000;
  record.Description = "\"a\" -> \"b\"";
  TJournalFile file;
  file.Path = "/some/file";
  file.Changes = 1;
  // Offsets count in the old content, not in the partly edited one. Over "\0aaaa", byte 1 becomes
  // "b", byte 2 is copied, "cc" goes in before byte 3, and bytes 3 and 4 follow, which makes the
  // seven bytes "\0baccaa". The empty old text makes the second edit a pure insertion.
  file.Edits = {{1, "a", "b"}, {3, "", "cc" + std::string(spare, 'c')}};
  std::string made;
  // The new checksum is taken from what the edits really make, so edits and checksums agree for
  // any SPARE.
  ApplyFileEdits(kOld, file.Edits, made);
  file.OldHash = ContentHash(kOld);
  file.NewHash = ContentHash(made);
  record.Files = {file};
  return record;
}

TEST(ReplaceJournalTest, EditsLeadFromOldToNewAndBack) {
  struct TCase {
    std::string Old;
    std::vector<TFileEdit> Edits;
    std::string New;
  };
  // Besides the record's own edits: none at all, the whole content deleted, edits that change the
  // length, and an insertion into empty content. In the "x foo y foo" row the first edit adds
  // three bytes, so the way back must look for "f" at 11, not at the 8 its edit names.
  const TCase cases[] = {
      {kOld, Record(1).Files[0].Edits, std::string("\0baccaa", 7)},
      {"abc", {}, "abc"},
      {"abc", {{0, "abc", ""}}, ""},
      {"x foo y foo", {{2, "foo", "longer"}, {8, "foo", "f"}}, "x longer y f"},
      {"", {{0, "", "new"}}, "new"},
  };
  for (const TCase& c : cases) {
    std::string made;
    ASSERT_TRUE(ApplyFileEdits(c.Old, c.Edits, made)) << c.Old;
    EXPECT_EQ(made, c.New);
    std::string back;
    ASSERT_TRUE(RevertFileEdits(made, c.Edits, back)) << c.Old;
    EXPECT_EQ(back, c.Old);
  }
  // Edits that do not fit the content they are given are refused, not applied blindly.
  std::string out;
  // Byte 1 of "abc" is "b", not the "x" the edit expects.
  EXPECT_FALSE(ApplyFileEdits("abc", {{1, "x", "y"}}, out));
  // Only "c" is left at offset 2, so the two old bytes would run past the end.
  EXPECT_FALSE(ApplyFileEdits("abc", {{2, "cd", "y"}}, out));
  // Going back compares with the new text: "zz" is expected at 0, where "ab" stands.
  EXPECT_FALSE(RevertFileEdits("abc", {{0, "a", "zz"}}, out));
}

TEST(ReplaceJournalTest, ReadsBackWhatWasWrittenAndTellsFinishedFromUnfinished) {
  TScratchDirectory scratch;
  TReplaceJournal journal(scratch / "keldor/replace");
  TFileLock lock;
  std::string error;
  // Locking comes first because it also makes the directory, which the scratch directory does not
  // hold yet and the writes below need.
  ASSERT_TRUE(journal.Lock(lock, error)) << error;
  EXPECT_EQ(journal.NextId(), 1u);
  ASSERT_TRUE(journal.Write(Record(1), true, error)) << error;
  ASSERT_TRUE(journal.Write(Record(2), true, error)) << error;
  EXPECT_EQ(journal.UnfinishedIds(), (std::vector<std::uint64_t>{1, 2}));
  // The vector has one flag for each file of the record, here a single one.
  ASSERT_TRUE(journal.MarkDone(Record(1), {true}, true, error)) << error;
  EXPECT_EQ(journal.UnfinishedIds(), (std::vector<std::uint64_t>{2}));
  // Finished journal 1 and unfinished journal 2 both keep their ids taken.
  EXPECT_EQ(journal.NextId(), 3u);

  TJournalRecord read;
  ASSERT_TRUE(journal.Read(1, read, error)) << error;
  EXPECT_EQ(read.Description, Record(1).Description);
  ASSERT_EQ(read.Files.size(), 1u);
  EXPECT_EQ(read.Files[0].Path, "/some/file");
  EXPECT_EQ(read.Files[0].OldHash, Record(1).Files[0].OldHash);
  EXPECT_EQ(read.Files[0].NewHash, Record(1).Files[0].NewHash);
  ASSERT_EQ(read.Files[0].Edits.size(), 2u);
  EXPECT_EQ(read.Files[0].Edits[1].Offset, 3u);
  EXPECT_EQ(read.Files[0].Edits[1].New, "cc");
  const std::vector<TJournalSummary> finished = journal.Finished();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].WrittenFiles, 1u);
  EXPECT_EQ(finished[0].Description, Record(1).Description);
}

TEST(ReplaceJournalTest, ADamagedJournalIsRefused) {
  TScratchDirectory scratch;
  // The scratch directory itself is used here, so no lock is needed to make it.
  TReplaceJournal journal(scratch.Path());
  std::string error;
  ASSERT_TRUE(journal.Write(Record(1), false, error));
  // The file name is the id padded with zeros to ten digits.
  const std::string path = scratch / "0000000001.journal";
  const std::string good = ReadTextFile(path);
  // One byte short, cut to ten bytes, empty, and text that was never a journal: each must give the
  // message for damage, not just fail.
  const std::string damages[] = {good.substr(0, good.size() - 1), good.substr(0, 10), std::string(),
                                 "garbage"};
  for (std::string bytes : damages) {
    WriteTextFile(path, bytes);
    TJournalRecord record;
    EXPECT_FALSE(journal.Read(1, record, error)) << bytes.size();
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  }
  std::string flipped = good;
  // One flipped bit leaves the length as it was, so the size cannot give the damage away.
  flipped[flipped.size() / 2] ^= 1;
  WriteTextFile(path, flipped);
  TJournalRecord record;
  EXPECT_FALSE(journal.Read(1, record, error));
}

TEST(ReplaceJournalTest, TheOldestAreDroppedOverTheSizeLimit) {
  TScratchDirectory scratch;
  // Each record carries over 1000 bytes of edit text, so three journals exceed 3000 while two
  // still fit. Trimming thus drops journal 1 after the third write and journal 2 after the fourth.
  TReplaceJournal journal(scratch.Path(), 3000);
  std::string error;
  for (std::uint64_t id = 1; id <= 4; ++id) {
    ASSERT_TRUE(journal.Write(Record(id, 1000), false, error));
    ASSERT_TRUE(journal.MarkDone(Record(id, 1000), {true}, false, error));
    journal.Trim();
  }
  std::vector<std::uint64_t> kept;
  for (const TJournalSummary& summary : journal.Finished()) {
    kept.push_back(summary.Id);
  }
  EXPECT_EQ(kept, (std::vector<std::uint64_t>{4, 3}));
  // The journal file must be gone too, not only the companion that Finished() goes by.
  EXPECT_FALSE(PathExists(scratch / "0000000001.journal"));
}

TEST(ReplaceJournalTest, ADirectoryThatIsALinkOrLockedIsRefusedWithAMessage) {
  TScratchDirectory scratch;
  mkdir((scratch / "elsewhere").c_str(), 0700);
  mkdir((scratch / "keldor").c_str(), 0700);
  // The link leads to an existing directory of this user with private permissions, so being a link
  // is all there is to refuse.
  symlink((scratch / "elsewhere").c_str(), (scratch / "keldor/replace").c_str());
  TFileLock lock;
  std::string error;
  EXPECT_FALSE(TReplaceJournal(scratch / "keldor/replace").Lock(lock, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;

  TReplaceJournal journal(scratch / "state/keldor/replace");
  TFileLock first;
  TFileLock second;
  ASSERT_TRUE(journal.Lock(first, error)) << error;
  // FIRST is still in scope and holds the lock; a second lock object in the same process stands in
  // for another program.
  EXPECT_FALSE(journal.Lock(second, error));
  EXPECT_NE(error.find("Another keldor"), std::string::npos) << error;
}

TEST(ReplaceJournalTest, DefaultDirectoryFollowsTheStateHome) {
  {
    TScopedEnvironment state("XDG_STATE_HOME", "/st");
    EXPECT_EQ(TReplaceJournal::DefaultDirectory(), "/st/keldor/replace");
  }
  // With no value for the state home, the path is built from HOME instead.
  TScopedEnvironment state("XDG_STATE_HOME", std::nullopt);
  TScopedEnvironment home("HOME", "/h");
  EXPECT_EQ(TReplaceJournal::DefaultDirectory(), "/h/.local/state/keldor/replace");
}

}  // namespace
