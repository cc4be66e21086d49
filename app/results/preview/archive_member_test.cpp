// Copies of archive members: archives made here with libarchive (a tar.gz, a zip holding a
// tar.gz, a gzip file, a member named to climb out), their members copied read-only under the
// copy directory with safe names, the failures that leave nothing behind, and the preview's
// locator reading a member from its copy.
#include "app/results/preview/archive_member.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/results/preview/preview_target.h"
#include "app/results/read/line_collection.h"
#include "platform/testing/test_files.h"

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive of FORMAT (a libarchive format code) under FILTER holding ENTRIES; a
// raw FORMAT compresses the one entry's data alone.
std::string ArchiveBytes(int format, int filter, const TEntries& entries) {
  // Format and filter are chosen before the archive is opened, because libarchive writes through
  // the chain they set up from the first byte on.
  struct archive* a = archive_write_new();
  archive_write_set_format(a, format);
  archive_write_add_filter(a, filter);
  // The archive must fit in this one megabyte: archive_write_open_memory never grows the buffer,
  // and writing past its end fails.
  std::vector<char> buffer(1 << 20);
  size_t used = 0;
  archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
  for (const auto& [name, data] : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size goes in before the header is written, since a tar header stands ahead of the data
    // and states its length.
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, entry);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(entry);
  }
  // Closing flushes the compressor and writes the archive's trailer, so used is final only after
  // this call, and the bytes are taken after it.
  archive_write_close(a);
  archive_write_free(a);
  // The length is given because archive bytes contain zeros, which would end a C string early.
  return std::string(buffer.data(), used);
}

// GoogleTest builds a new fixture for each test, so each starts with its own archives and an empty
// copy directory. The same tar.gz bytes serve as t.tgz and as in.tgz inside outer.zip, so a member
// can be asked for at either depth.
class ArchiveMemberTest : public ::testing::Test {
 protected:
  ArchiveMemberTest() {
    std::filesystem::create_directory(Dir / "private");
    SetMemberCopyDirectory(Dir / "private");
    const std::string inner = ArchiveBytes(ARCHIVE_FORMAT_TAR_USTAR, ARCHIVE_FILTER_GZIP,
                                           {{"dir/member.c", "alpha\nfoo here\n"},
                                            {"../../up.c", "climbing\n"},
                                            {"dir/notes.txt", "other\n"}});
    WriteTextFile(Dir / "t.tgz", inner);
    WriteTextFile(Dir / "outer.zip",
                  ArchiveBytes(ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE, {{"in.tgz", inner}}));
    WriteTextFile(Dir / "plain.c", "plain\n");
  }
  // This body runs before Dir is destroyed, so the copy directory set in the constructor is
  // replaced while it still exists.
  ~ArchiveMemberTest() override { SetMemberCopyDirectory(""); }

  // A subdirectory left behind counts as well as a file. is_empty throws when the directory is
  // missing, so the constructor has to create it first.
  bool PrivateEmpty() const { return std::filesystem::is_empty(Dir / "private"); }

  TScratchDirectory Dir;
};

TEST_F(ArchiveMemberTest, PrintedNamesFindTheirArchive) {
  struct TCase {
    const char* Name;
    const char* Archive;  // "" for none
    const char* Member;
  };
  // Only the outermost archive becomes Archive; the rest, inner archive included, stays in Member.
  // A plain file is found with an empty Member, while a missing archive leaves both empty.
  const TCase cases[] = {
      {"t.tgz:dir/member.c", "t.tgz", "dir/member.c"},
      {"outer.zip:in.tgz:dir/member.c", "outer.zip", "in.tgz:dir/member.c"},
      {"plain.c", "plain.c", ""},
      {"gone.tgz:dir/member.c", "", ""},
  };
  for (const TCase& c : cases) {
    const TArchivePlace place = ArchivePlaceOf(Dir.Path(), c.Name);
    EXPECT_EQ(place.Archive, *c.Archive != '\0' ? Dir / c.Archive : std::string()) << c.Name;
    EXPECT_EQ(place.Member, c.Member) << c.Name;
  }
}

TEST_F(ArchiveMemberTest, MembersAreCopiedReadOnlyUnderSafeNames) {
  struct TCase {
    const char* Name;
    const char* CopyName;
    const char* Content;
  };
  const TCase cases[] = {
      {"t.tgz:dir/member.c", "member.c", "alpha\nfoo here\n"},
      {"outer.zip:in.tgz:dir/notes.txt", "notes.txt", "other\n"},
      // A member named to climb out of its directory is copied beside the others all the same.
      {"t.tgz:../../up.c", "up.c", "climbing\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemberCopy copy;
    std::string error;
    ASSERT_TRUE(CopyMember(ArchivePlaceOf(Dir.Path(), c.Name), copy, error)) << error;
    EXPECT_EQ(std::filesystem::path(copy.Path).filename(), c.CopyName);
    // Two steps up from the copy is the copy directory: each copy lies in a subdirectory, as in
    // private/<subdirectory>/member.c.
    EXPECT_EQ(std::filesystem::path(copy.Path).parent_path().parent_path(), Dir / "private");
    EXPECT_EQ(ReadTextFile(copy.Path), c.Content);
    // The comparison is exact, so a write bit or any right for group or others fails it.
    EXPECT_EQ(std::filesystem::status(copy.Path).permissions(), std::filesystem::perms::owner_read);
    RemoveMemberCopy(copy);
    // Removing a copy must take its subdirectory along, or this would find it.
    EXPECT_TRUE(PrivateEmpty());
  }
  // The archives are as they were, and nothing came up beside them.
  EXPECT_FALSE(std::filesystem::exists(Dir / "up.c"));
  // Joined as it stands to the copy's subdirectory, ../../up.c would land in Dir; joined to
  // private itself, it would land here, one level higher.
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "/../up.c"));
}

TEST_F(ArchiveMemberTest, ACompressedFileGivesItsContent) {
  WriteTextFile(Dir / "notes.txt.gz",
                ArchiveBytes(ARCHIVE_FORMAT_RAW, ARCHIVE_FILTER_GZIP, {{"data", "one\ntwo\n"}}));
  // TPreviewLocator relies on this answer for a name without a member: a compressed file is
  // copied, any other is read in place.
  EXPECT_TRUE(IsCompressedFile(Dir / "notes.txt.gz"));
  EXPECT_FALSE(IsCompressedFile(Dir / "plain.c"));
  TMemberCopy copy;
  std::string error;
  ASSERT_TRUE(CopyMember(ArchivePlaceOf(Dir.Path(), "notes.txt.gz"), copy, error)) << error;
  // The entry was called data, so notes.txt can only come from the archive's own name without its
  // .gz.
  EXPECT_EQ(std::filesystem::path(copy.Path).filename(), "notes.txt");
  EXPECT_EQ(ReadTextFile(copy.Path), "one\ntwo\n");
  RemoveMemberCopy(copy);
}

TEST_F(ArchiveMemberTest, FailuresLeaveNothingBehind) {
  // Thirty bytes keep the gzip header but end the stream early, so the failure comes while reading
  // and not from an unknown format.
  WriteTextFile(Dir / "cut.tgz", ReadTextFile(Dir / "t.tgz").substr(0, 30));
  // In order: no such member, no such member one archive deeper, a truncated archive, and a member
  // asked of a file that is no archive.
  const char* names[] = {"t.tgz:dir/none.c", "outer.zip:in.tgz:none", "cut.tgz:dir/member.c",
                         "plain.c:x"};
  for (const char* name : names) {
    TMemberCopy copy;
    std::string error;
    EXPECT_FALSE(CopyMember(ArchivePlaceOf(Dir.Path(), name), copy, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(copy.Path.empty()) << name;
    EXPECT_TRUE(PrivateEmpty()) << name;
  }
}

TEST_F(ArchiveMemberTest, ThePreviewReadsAMemberFromItsCopyAndKeepsOnlyTheLastOne) {
  TLineCollection lines;
  for (const char* text :
       {"t.tgz:dir/member.c:2:foo here", "t.tgz:dir/notes.txt:1:other", "plain.c:1:plain"}) {
    lines.AppendLine(text);
  }
  const TResultSearch search = SearchFromArguments({"-r-aon", "o"}, "o", "*", Dir.Path());
  {
    // The inner scope ends the locator's life before the check that follows it, because its
    // destructor removes the last copy.
    TPreviewLocator locator;
    TPreviewTarget target = locator.Locate(lines, 0, search);
    ASSERT_EQ(target.State, TPreviewTargetState::Shown);
    EXPECT_EQ(target.Name, "t.tgz:dir/member.c");
    EXPECT_TRUE(target.Copy);
    // The number is the one printed after the name; with it at hand, Locate returns without
    // scanning the copy.
    EXPECT_EQ(target.Line, 2u);
    EXPECT_EQ(std::filesystem::path(target.File).filename(), "member.c");
    EXPECT_EQ(ReadTextFile(target.File), "alpha\nfoo here\n");
    // The same member again is the same copy; another one replaces it.
    EXPECT_EQ(locator.Locate(lines, 0, search).File, target.File);
    // The locator remembers the printed name joined to its directory; this one differs, so the old
    // copy is removed before the new one is made.
    const TPreviewTarget next = locator.Locate(lines, 1, search);
    EXPECT_EQ(ReadTextFile(next.File), "other\n");
    EXPECT_FALSE(std::filesystem::exists(target.File));
    // A plain file is read where it is.
    EXPECT_EQ(locator.Locate(lines, 2, search).File, Dir / "plain.c");
    // The plain file needed no copy, so UseCopy returned before reaching the removal of the one
    // held.
    EXPECT_TRUE(std::filesystem::exists(next.File));
  }
  EXPECT_TRUE(PrivateEmpty());
  // Without a the name stays a name.
  const TResultSearch plain = SearchFromArguments({"-r-on", "o"}, "o", "*", Dir.Path());
  TPreviewLocator locator;
  // Without archives in the search, UseCopy returns at once and the whole printed name is joined
  // to the directory, though no such file exists.
  EXPECT_EQ(locator.Locate(lines, 0, plain).File, Dir / "t.tgz:dir/member.c");
  EXPECT_TRUE(PrivateEmpty());
}

TEST(SafeCopyNameTest, OnlyTheLastPartAndSafeBytes) {
  // What follows the last slash is kept, and unsafe bytes become underscores one for one: in "a
  // b;$(x).c" the space gives one, ";$(" three and ")" one. A leading dot is replaced too, and an
  // empty last part becomes "member".
  const std::pair<const char*, const char*> cases[] = {
      {"dir/member.c", "member.c"}, {"../../etc/passwd", "passwd"},
      {"a b;$(x).c", "a_b___x_.c"}, {".hidden", "_hidden"},
      {"dir/", "member"},           {"in.tgz:x/y.c", "y.c"},
      {"\x1b[31mred", "__31mred"},
  };
  for (const auto& [name, safe] : cases) {
    EXPECT_EQ(SafeCopyName(name), safe) << name;
  }
  // Long names are cut to 100 bytes.
  EXPECT_EQ(SafeCopyName(std::string(300, 'x')).size(), 100u);
}

}  // namespace
