// The screenless steps of a search with the real siphonex and a real or fixture GREP: the
// defaults query fills the shared record, an update changes what the next query reports, and a
// search's command line, run with the one starter, leaves GREP's output in KELDOR.$$$ in the
// private directory.
#include "app/grep_run/search_runs.h"

#include <gtest/gtest.h>

#include "app/grep_run/grep_start.h"
#include "app/grep_run/option_text.h"
#include "platform/file_entry.h"
#include "platform/private_directory.h"
#include "tests/e2e/programs.h"

namespace {

class SearchRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PipeProgramBuilt()) {
      GTEST_SKIP() << "siphonex is not built yet";
    }
    World = std::make_unique<TScratchWorld>();
    Private = TPrivateDirectory::Create();
    Memory = CreateSearchOptionsMemory();
    ASSERT_NE(Private, nullptr);
    ASSERT_NE(Memory, nullptr);
    Record = static_cast<TSearchOptions*>(Memory->Record());
  }

  TSearchSetup SetupFor(const std::string& grep) const {
    return TSearchSetup{{grep, kPipeProgram, Private->Path()},
                        Record,
                        HexAddress(Memory->Segment(), Memory->Offset())};
  }

  void Fill(std::uint16_t flags, const std::string& set, const std::string& text,
            const std::string& mask) {
    Record->OptionFlags = flags;
    SetCountedString(Record->WordSet, set);
    SetCountedString(Record->SearchText, text);
    SetCountedString(Record->FileMask, mask);
  }

  // Runs the search the record describes to its end; the starter's error code.
  int Search(const std::string& grep) const {
    return RunGrepToEnd(SearchCommandFor(SetupFor(grep), /*detached=*/true).Pipeline);
  }

  std::string ResultFile() const { return Private->FileName("KELDOR.$$$"); }

  std::unique_ptr<TScratchWorld> World;
  std::unique_ptr<TPrivateDirectory> Private;
  std::unique_ptr<TSharedRecordMemory> Memory;
  TSearchOptions* Record = nullptr;
};

TEST_F(SearchRunsTest, DefaultsQueryFillsOptionWordAndSet) {
  for (const std::string& grep : GrepsToTry()) {
    SCOPED_TRACE(grep);
    Fill(0xFFFF, "stale", "kept text", "kept mask");
    TSearchSetup setup = SetupFor(grep);
    EXPECT_EQ(RunDefaultsQuery(setup, true), 0);
    // Factory defaults: r on, the rest off, the full word set.
    EXPECT_EQ(Record->OptionFlags, soRegularExpression);
    EXPECT_EQ(CountedString(Record->WordSet), "[0-9A-Z_a-z]");
    EXPECT_EQ(CountedString(Record->SearchText), "kept text");
    EXPECT_EQ(CountedString(Record->FileMask), "kept mask");
  }
}

TEST_F(SearchRunsTest, UpdateMakesNewDefaultsAndClearsTheUpdateBit) {
  for (const std::string& grep : GrepsToTry()) {
    SCOPED_TRACE(grep);
    const std::uint16_t chosen = soLineNumbers | soIgnoreCase | soWordSearch;
    Fill(chosen | soUpdateDefaults, "[a-z]", "text", "*.c");
    {
      TScopedCurrentDirectory inside(World->Work());
      TSearchSetup setup = SetupFor(grep);
      std::string message;
      EXPECT_EQ(RunUpdate(setup, true, message), 0);
      EXPECT_EQ(message, "");
    }
    EXPECT_EQ(Record->OptionFlags, chosen);
    EXPECT_EQ(CountedString(Record->WordSet), "[a-z]");
    EXPECT_EQ(CountedString(Record->SearchText), "text");
    // The one-line input file is gone, and nothing was left in the current directory.
    EXPECT_TRUE(std::filesystem::is_empty(Private->Path()));
    EXPECT_TRUE(std::filesystem::is_empty(World->Work()));
  }
}

TEST_F(SearchRunsTest, AddedOptionsAreStoredWithTheDefaultsAndSpelledOutInASearch) {
  if (kRealGrep.empty()) {
    GTEST_SKIP() << "GREP.COM is not built";
  }
  Fill(soRegularExpression | soUpdateDefaults, "", "text", "*.c");
  TSearchSetup setup = SetupFor(kRealGrep);
  setup.Added.Wanted.IgnoreFiles = true;
  setup.Added.Wanted.ContextLines = 3;
  {
    TScopedCurrentDirectory inside(World->Work());
    std::string message;
    ASSERT_EQ(RunUpdate(setup, true, message), 0) << message;
  }
  // A new run of keldor reads them back from GREP.
  TSearchSetup next = SetupFor(kRealGrep);
  ASSERT_EQ(RunDefaultsQuery(next, true), 0);
  EXPECT_TRUE(next.Added.Stored.IgnoreFiles);
  EXPECT_FALSE(next.Added.Stored.Archives);
  EXPECT_EQ(next.Added.Stored.ContextLines, 3);
  EXPECT_EQ(next.Added.Wanted, next.Added.Stored);
  EXPECT_TRUE(std::filesystem::is_empty(Private->Path()));
  // Switched off in the menu, they are spelled out against the stored defaults.
  next.Added.Wanted.IgnoreFiles = false;
  next.Record->OptionFlags = soRegularExpression;
  const std::vector<std::string> arguments =
      SearchCommandFor(next, true).Pipeline.Stages[0].Arguments;
  ASSERT_GE(arguments.size(), 2u);
  EXPECT_EQ(arguments[1], "-rc-v-d-u-o-l-n-i-z-w-x3g-");
}

TEST_F(SearchRunsTest, UpdateThatGrepCannotStoreGivesGrepsMessage) {
  if (kRealGrep.empty()) {
    GTEST_SKIP() << "GREP.COM is not built";
  }
  // A file where GREP's config directory should be: no user, root included, can write there.
  WriteTextFile(*World / "blocked", "");
  TScopedEnvironment blocked("XDG_CONFIG_HOME", *World / "blocked");
  Fill(soLineNumbers | soUpdateDefaults, "", "text", "*.c");
  std::string message;
  TSearchSetup setup = SetupFor(kRealGrep);
  EXPECT_EQ(RunUpdate(setup, true, message), EIO);
  EXPECT_NE(message.find("cannot create"), std::string::npos) << message;
  EXPECT_NE(message.find("blocked"), std::string::npos) << message;
  // The record shows the defaults GREP still has, and nothing is left behind.
  EXPECT_EQ(Record->OptionFlags, soRegularExpression);
  EXPECT_TRUE(std::filesystem::is_empty(Private->Path()));
}

TEST_F(SearchRunsTest, SearchOutputLandsInThePrivateDirectory) {
  for (const std::string& grep : GrepsToTry()) {
    SCOPED_TRACE(grep);
    WriteTextFile(World->Work() + "/unit.pas", "program x;\nbegin\nend.\n");
    Fill(soRegularExpression, "", "begin", "*.PAS");
    TScopedCurrentDirectory inside(World->Work());
    EXPECT_EQ(Search(grep), 0);
    const std::string result = ReadTextFile(ResultFile());
    if (grep == kFixtureGrep) {
      EXPECT_EQ(result, "cwd " + std::filesystem::canonical(World->Work()).string() +
                            "\r\narg begin\r\narg *.PAS\r\n");
    } else {
      EXPECT_NE(result.find("begin\r\n"), std::string::npos) << result;
      EXPECT_EQ(result.find("program x;"), std::string::npos) << result;
    }
    EXPECT_FALSE(PathExists(World->Work() + "/KELDOR.$$$"));
    EraseFile(ResultFile());
  }
}

TEST_F(SearchRunsTest, ShellCharactersReachGrepAsPlainText) {
  // A program named "c" along PATH would run if "| c" were taken as a pipe.
  WriteTextFile(*World / "path/c", "#!/bin/sh\ntouch \"$KELDOR_FIXTURE_TRACE.c-ran\"\n", true);
  Fill(0, "", "a>b | c", "<in >out");
  TScopedCurrentDirectory inside(World->Work());
  EXPECT_EQ(Search(kFixtureGrep), 0);
  EXPECT_EQ(ReadTextFile(ResultFile()),
            "cwd " + std::filesystem::canonical(World->Work()).string() +
                "\r\narg a>b\r\narg |\r\narg c\r\narg <in\r\narg >out\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(World->Work()));
  EXPECT_FALSE(PathExists(World->Trace() + ".c-ran"));
}

TEST_F(SearchRunsTest, MaskAndSetNeverReachGrepAsOptions) {
  if (kRealGrep.empty()) {
    GTEST_SKIP() << "GREP.COM is not built";
  }
  struct TDataCase {
    std::uint16_t Flags;
    const char* WordSet;
    const char* Text;
    const char* Mask;
  };
  const TDataCase kDataCases[] = {
      {0, "", "", "-ui+"},
      {soWordSearch, "[a-z -ui+]", "x", "*.c"},
  };
  for (const TDataCase& test : kDataCases) {
    SCOPED_TRACE(test.Mask);
    Fill(test.Flags, test.WordSet, test.Text, test.Mask);
    {
      TScopedCurrentDirectory inside(World->Work());
      EXPECT_EQ(Search(kRealGrep), 0);
    }
    EraseFile(ResultFile());
    // GREP's stored defaults are still the factory ones.
    TSearchSetup setup = SetupFor(kRealGrep);
    EXPECT_EQ(RunDefaultsQuery(setup, true), 0);
    EXPECT_EQ(Record->OptionFlags, soRegularExpression);
  }
}

TEST_F(SearchRunsTest, FailedStartWritesNoResult) {
  Fill(0, "", "x", "*");
  EXPECT_EQ(Search(*World / "missing/GREP.COM"), 2);
  // siphonex is started beside GREP and may have opened its capture before GREP's start failed;
  // what it must not hold is a line.
  if (PathExists(ResultFile())) {
    EXPECT_EQ(ReadTextFile(ResultFile()), "");
  }
}

TEST_F(SearchRunsTest, LineBeyondWhatTheSystemPassesRunsNothing) {
  // The record keeps the line short, so an environment as large as ARG_MAX stands in for it.
  Fill(0, "", "x", "*");
  TScopedEnvironment huge("KELDOR_TEST_FILLER", std::string(4 * 1024 * 1024, 'f'));
  WriteTextFile(World->Trace(), "");
  EXPECT_EQ(Search(kFixtureGrep), E2BIG);
  EXPECT_FALSE(PathExists(ResultFile()));
  EXPECT_EQ(ReadTextFile(World->Trace()), "");
}

}  // namespace
