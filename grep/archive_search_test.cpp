// Searching inside compressed files and archives, run through GREP.COM on fixtures made with
// the usual tools in a temporary tree: every format and nesting in each output form, and the bad
// cases (damage, truncation, encryption, bombs, deep nesting, hostile member names). A case whose
// tool is missing is skipped. LooksLikeArchive is checked on its own.
#include "grep/archive_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "grep/run_program.h"

namespace grepcom {
namespace {

using testing::RunGrep;
using testing::TempTree;

// Asks the shell through `command -v`, whose exit status is 0 when the tool is found. The name is
// pasted in unquoted, so it must be a plain word.
bool Have(const char* tool) {
  std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

TEST(ArchiveSearchTest, KnowsFormatsByTheirFirstBytes) {
  // A tar header block is 512 bytes with its magic at offset 257. LooksLikeArchive needs 257 + 5 =
  // 262 bytes to see it, so a shorter start would not be recognised.
  std::string tar(512, '\0');
  tar.replace(257, 5, "ustar");
  struct Case {
    std::string Start;
    bool Archive;
  };
  // A std::string built from a bare literal stops at the first NUL. The xz magic ends in one, so
  // it is given its length of 6; without that it would be 5 bytes long and not match. `BZhx` lacks
  // the digit 1 to 9 that must follow `BZh`, and the last row is one byte short of the gzip magic.
  const Case cases[] = {
      {"\x1f\x8b\x08", true},
      {"BZh9", true},
      {"BZhx", false},
      {std::string("\xfd"
                   "7zXZ\0",
                   6),
       true},
      {"\x28\xb5\x2f\xfd", true},
      {"\x04\x22\x4d\x18", true},
      {"7z\xbc\xaf\x27\x1c", true},
      {"PK\x03\x04", true},
      {tar, true},
      {"070701", true},
      {"plain text\n", false},
      {"", false},
      {"\x1f", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeArchive(c.Start.data(), c.Start.size()), c.Archive) << c.Start;
  }
}

class ArchiveProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Put("d/a.txt", "alpha\nneedle one\nbeta\n");
    tree_.Put("d/b.c", "x\ny\nneedle two\n");
    tree_.Put("plain.txt", "needle plain\n");
  }
  // Makes a fixture with a shell command; false (and the case skipped) when a tool is missing.
  bool Make(const char* tool, const std::string& command) {
    // A missing tool is no failure, but a command that fails is one. It still returns true, so the
    // caller goes on to its own checks. For a command using several tools, just the one named here
    // is looked up.
    if (!Have(tool)) {
      return false;
    }
    EXPECT_TRUE(tree_.Shell(command)) << command;
    return true;
  }
  TempTree tree_;
};

TEST_F(ArchiveProgramTest, SearchesMembersOfEveryFormat) {
  struct Row {
    const char* Tool;
    const char* Make;
    const char* File;
    std::string Out;  // of -aon needle FILE
  };
  // `%` stands for the row's file name and is filled in below: for t.tar the first line becomes
  // `t.tar:d/a.txt:2:needle one`.
  const std::string members = "%:d/a.txt:2:needle one\n%:d/b.c:3:needle two\n";
  const Row rows[] = {
      {"gzip", "gzip -k plain.txt", "plain.txt.gz", "plain.txt.gz:1:needle plain\n"},
      {"bzip2", "bzip2 -k plain.txt", "plain.txt.bz2", "plain.txt.bz2:1:needle plain\n"},
      {"xz", "xz -k plain.txt", "plain.txt.xz", "plain.txt.xz:1:needle plain\n"},
      {"zstd", "zstd -q plain.txt", "plain.txt.zst", "plain.txt.zst:1:needle plain\n"},
      {"lz4", "lz4 -q plain.txt plain.txt.lz4", "plain.txt.lz4", "plain.txt.lz4:1:needle plain\n"},
      {"tar", "tar cf t.tar d/a.txt d/b.c", "t.tar", members},
      {"tar", "tar czf t.tgz d/a.txt d/b.c", "t.tgz", members},
      {"tar", "tar cJf t.txz d/a.txt d/b.c", "t.txz", members},
      {"zip", "zip -q t.zip d/a.txt d/b.c", "t.zip", members},
      {"7z", "7z a -bso0 t.7z d/a.txt d/b.c", "t.7z", members},
      {"cpio", "printf 'd/a.txt\\nd/b.c\\n' | cpio -o -H newc --quiet > t.cpio", "t.cpio", members},
      // nested: an archive in an archive, a 7z (which must seek) in a stream
      {"zip", "tar czf in.tgz d/a.txt d/b.c && zip -q t2.zip in.tgz", "t2.zip",
       "t2.zip:in.tgz:d/a.txt:2:needle one\nt2.zip:in.tgz:d/b.c:3:needle two\n"},
      {"7z", "7z a -bso0 in.7z d/a.txt d/b.c && tar cf t3.tar in.7z", "t3.tar",
       "t3.tar:in.7z:d/a.txt:2:needle one\nt3.tar:in.7z:d/b.c:3:needle two\n"},
  };
  for (const Row& row : rows) {
    if (!Make(row.Tool, row.Make)) {
      continue;
    }
    std::string expected = row.Out;
    // The search restarts at the beginning after each replacement, so a file name that itself held
    // `%` would keep this loop from ending.
    for (size_t at; (at = expected.find('%')) != std::string::npos;) {
      expected.replace(at, 1, row.File);
    }
    testing::Run run = RunGrep(tree_.Path(), {"-aon", "needle", row.File});
    EXPECT_EQ(run.Out, expected) << row.File << " " << run.Err;
    EXPECT_EQ(run.Status, 0) << row.File;
    // Without a the file is searched as the bytes it holds.
    testing::Run bytes = RunGrep(tree_.Path(), {"-oc", "needle two", row.File});
    EXPECT_EQ(bytes.Out.find("needle two"), std::string::npos) << row.File;
  }
}

TEST_F(ArchiveProgramTest, MembersAreNamedInEveryOutputForm) {
  ASSERT_TRUE(tree_.Shell("tar czf t.tgz d/a.txt d/b.c"));
  tree_.Put("sub/keep.txt", "needle kept\n");
  struct Row {
    std::vector<std::string> Args;
    std::string Out;
  };
  // The z row expects a count ahead of the lines, and a 0 for the member without a match. In the v
  // row `beta` and `needle one` both hold an e, which leaves `alpha` from a.txt, then x and y from
  // b.c. The d row mixes archive members with an ordinary file and expects them in argument order.
  const Row rows[] = {
      {{"-a", "needle", "t.tgz"},
       "File t.tgz:d/a.txt:\nneedle one\nFile t.tgz:d/b.c:\nneedle two\n"},
      {{"-an", "needle", "t.tgz"},
       "File t.tgz:d/a.txt:\n    2  needle one\nFile t.tgz:d/b.c:\n    3  needle two\n"},
      {{"-ac", "needle", "t.tgz"},
       "File t.tgz:d/a.txt: 1 lines match\nFile t.tgz:d/b.c: 1 lines match\n"},
      {{"-al", "needle", "t.tgz"}, "t.tgz:d/a.txt\nt.tgz:d/b.c\n"},
      {{"-aoz", "one", "t.tgz"}, "t.tgz:d/a.txt:1\nt.tgz:d/a.txt:needle one\nt.tgz:d/b.c:0\n"},
      {{"-aov", "e", "t.tgz"}, "t.tgz:d/a.txt:alpha\nt.tgz:d/b.c:x\nt.tgz:d/b.c:y\n"},
      {{"-adol", "needle", "*.tgz", "sub/*.txt"}, "t.tgz:d/a.txt\nt.tgz:d/b.c\nsub/keep.txt\n"},
  };
  for (const Row& row : rows) {
    testing::Run run = RunGrep(tree_.Path(), row.Args);
    EXPECT_EQ(run.Out, row.Out) << row.Args[0];
    EXPECT_EQ(run.Status, 0) << row.Args[0] << " " << run.Err;
  }
}

TEST_F(ArchiveProgramTest, BadArchivesAreToldAndTheSearchGoesOn) {
  struct Row {
    const char* Tool;
    const char* Make;
    const char* File;
    const char* Message;  // a part of standard error
    const char* Out;      // a part of standard output, or ""
  };
  // The ratio limit applies only past RatioFloor, 256 MiB unpacked, so the bombs hold 400 and 300
  // MiB; smaller ones would be searched to their end. The 30 gzip layers are filters of a single
  // reader, so opening it fails before MaxDepth matters. Each tar is a level of its own: m55 is
  // read at depth 0 and m6 at depth 49, and m5 is refused because 49 + 1 reaches 50. bad.gz has a
  // well-formed ten-byte gzip header with garbage behind it.
  const Row rows[] = {
      {"tar",
       "seq 1 200000 | sed 's/$/ needle/' > big.txt && tar czf big.tgz big.txt && "
       "head -c 100000 big.tgz > cut.tgz",
       "cut.tgz", "cut.tgz:big.txt: damaged or unreadable archive", "cut.tgz:big.txt:1 needle\n"},
      {"zip", "zip -q -P secret enc.zip d/a.txt", "enc.zip", "enc.zip:d/a.txt: encrypted", ""},
      {"zstd", "yes 'a line of text' | head -c 400M | zstd -q -19 > bomb.zst", "bomb.zst",
       "bomb.zst: unpacks to more than 100 times", ""},
      {"zip", "yes 'a line' | head -c 300M > z.txt && zip -q bomb.zip z.txt && rm z.txt",
       "bomb.zip", "bomb.zip:z.txt: unpacks to more than 100 times", ""},
      {"gzip",
       "cp plain.txt g0 && for i in $(seq 1 30); do gzip -c g$((i-1)) > g$i; rm g$((i-1)); "
       "done",
       "g30", "g30: damaged or unreadable archive: Input requires too many filters", ""},
      {"tar",
       "cp plain.txt m0 && for i in $(seq 1 55); do tar cf m$i m$((i-1)); rm m$((i-1)); done",
       "m55", "nested more than 50 deep", ""},
      {"gzip", "printf '\\037\\213\\010\\000\\000\\000\\000\\000\\000\\003garbage' > bad.gz",
       "bad.gz", "bad.gz: damaged", ""},
      // unpacked data that begins like an empty tar archive, inside an archive, cannot be
      // read again from its start
      {"tar", "(head -c 512 /dev/zero; echo needle) | gzip > z.gz && tar cf z.tar z.gz", "z.tar",
       "z.tar:z.gz: begins with 512 zero bytes", ""},
  };
  for (const Row& row : rows) {
    if (!Make(row.Tool, row.Make)) {
      continue;
    }
    // plain.txt comes after the bad file, so its match shows that the search went on. The status
    // must be 2 even though a line matched.
    testing::Run run = RunGrep(tree_.Path(), {"-ao", "needle", row.File, "plain.txt"});
    EXPECT_NE(run.Err.find(row.Message), std::string::npos) << row.File << ": " << run.Err;
    EXPECT_EQ(run.Status, 2) << row.File;
    // An empty Out is found at position 0, so rows that expect no particular output pass here. For
    // cut.tgz it shows that lines unpacked before the damage are still printed.
    EXPECT_NE(run.Out.find(row.Out), std::string::npos) << row.File << ": " << run.Out;
    EXPECT_NE(run.Out.find("plain.txt:needle plain\n"), std::string::npos) << row.File;
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakBoundKb = 64 << 10;  // the sanitizer's shadow and red zones on top
#elif defined(__has_feature)
// `__has_feature` can be used only where the compiler defines it, hence a branch of its own, which
// picks the bound inside the expression.
constexpr long kPeakBoundKb = __has_feature(address_sanitizer) ? 64 << 10 : 48 << 10;
#else
// In KiB, the unit in which `%M` of time reports the peak: 48 << 10 is 48 MiB.
constexpr long kPeakBoundKb = 48 << 10;
#endif

// A member whose lines are more than a worker holds is printed as it is searched, in its place.
TEST_F(ArchiveProgramTest, ManyLinesOfAMemberPrintInBoundedMemory) {
  // About 44 MB of text, which grows past 100 MB once each line is printed with its name and
  // number. A search that kept its output until the member's end would break the bound.
  std::string big;
  for (int k = 0; k < 3000000; ++k) {
    big += "needle " + std::to_string(k) + "\n";
  }
  tree_.Put("big.txt", big);
  ASSERT_TRUE(tree_.Shell("tar czf big.tgz big.txt plain.txt && gzip -k plain.txt"));
  // Under the address sanitizer freed blocks are held back unless told otherwise.
  testing::Run run = RunGrep(tree_.Path(), {"-aon", "needle", "big.tgz", "plain.txt.gz"},
                             {"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=1"},
                             {"/usr/bin/time", "-f", "PEAK=%M"});
  EXPECT_EQ(run.Status, 0);
  size_t lines = static_cast<size_t>(std::count(run.Out.begin(), run.Out.end(), '\n'));
  // 3000000 lines of big.txt, one of plain.txt inside the archive and one of plain.txt.gz.
  EXPECT_EQ(lines, 3000002u);
  EXPECT_EQ(run.Out.substr(0, 27), "big.tgz:big.txt:1:needle 0\n");
  const std::string tail =
      "big.tgz:big.txt:3000000:needle 2999999\nbig.tgz:plain.txt:1:needle plain\n"
      "plain.txt.gz:1:needle plain\n";
  // The sizes are unsigned: with a shorter output the subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(run.Out.size(), tail.size());
  EXPECT_EQ(run.Out.substr(run.Out.size() - tail.size()), tail);
  size_t peak = run.Err.find("PEAK=");
  // time's report shares standard error with the program's own messages, so it is found by its
  // mark. The number starts 5 characters on, after `PEAK=`.
  ASSERT_NE(peak, std::string::npos) << run.Err;
  EXPECT_LT(std::stol(run.Err.substr(peak + 5)), kPeakBoundKb) << "KiB";  // the output: 100 MB
}

TEST_F(ArchiveProgramTest, HostileMemberNamesAreOnlyShown) {
  if (!Have("python3")) {
    GTEST_SKIP() << "python3 is missing";
  }
  // One name climbs out of the tree, one is absolute and one holds an escape byte. The doubled
  // backslashes leave `\x1b` and `\n` for Python to turn into bytes, and size 7 is the length of
  // `needle` with its newline.
  ASSERT_TRUE(tree_.Shell(
      "python3 -c \"import tarfile, io\n"
      "with tarfile.open('evil.tar', 'w') as t:\n"
      "  for n in ['../escaped.txt', '/tmp/grep-scope-absolute.txt', 'a\\x1b[31mb.txt']:\n"
      "    i = tarfile.TarInfo(n); i.size = 7; t.addfile(i, io.BytesIO(b'needle\\n'))\n\""));
  testing::Run run = RunGrep(tree_.Path(), {"-aol", "needle", "evil.tar"});
  EXPECT_EQ(run.Out,
            "evil.tar:../escaped.txt\nevil.tar:/tmp/grep-scope-absolute.txt\n"
            // A control byte in a member's name is quoted, as in any name, never written raw.
            "\"evil.tar:a\\x1b[31mb.txt\"\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  struct stat info;
  // A stat that fails means no file is there: the names were printed but nothing was unpacked to
  // those paths.
  EXPECT_NE(stat((tree_.Path() + "/../escaped.txt").c_str(), &info), 0);
  EXPECT_NE(stat("/tmp/grep-scope-absolute.txt", &info), 0);
}

TEST_F(ArchiveProgramTest, FilesThatOnlyBeginLikeArchivesAreSearchedAsTheyStand) {
  tree_.Put("fake.txt", "BZh9 is how it starts\nneedle\n");
  tree_.Put("cpio.txt", "070701 looks like cpio\nneedle\n");
  testing::Run run = RunGrep(tree_.Path(), {"-aon", "needle", "fake.txt"});
  EXPECT_EQ(run.Out, "fake.txt:2:needle\n") << run.Err;
  testing::Run cpio = RunGrep(tree_.Path(), {"-aon", "needle", "cpio.txt"});
  EXPECT_EQ(cpio.Out, "cpio.txt:2:needle\n") << cpio.Err;
}

TEST_F(ArchiveProgramTest, CompressedDataThatBeginsWithZeroBytesIsSearchedAsItsBytes) {
  // 512 zero bytes are also how an empty tar archive begins.
  if (!Have("gzip")) {
    GTEST_SKIP() << "gzip is missing";
  }
  // With 511 zeros the first 512-byte block ends in the n of `needle`, so it is no empty tar. With
  // 512 the block is all zero, and Level has to seek back and read the data again as plain bytes.
  // 2048 gives four such blocks.
  for (int zeros : {511, 512, 2048}) {
    SCOPED_TRACE(zeros);
    // `-k` keeps z for the comparison below, and `-f` overwrites the z.gz left by the previous
    // round.
    ASSERT_TRUE(tree_.Shell("(head -c " + std::to_string(zeros) +
                            " /dev/zero; echo needle) > z && gzip -kf z"));
    for (const char* letters : {"-a", "-ac"}) {
      testing::Run packed = RunGrep(tree_.Path(), {letters, "needle", "z.gz"});
      testing::Run plain = RunGrep(tree_.Path(), {letters, "needle", "z"});
      std::string expected = plain.Out;
      // Packed and plain output may differ in the name alone, so the first ` z` of the plain
      // output is changed to ` z.gz`. If there were none, replace would throw.
      expected.replace(expected.find(" z"), 2, " z.gz");
      EXPECT_EQ(packed.Out, expected) << letters << " " << packed.Err;
      EXPECT_EQ(packed.Status, 0) << letters;
    }
  }
}

}  // namespace
}  // namespace grepcom
