// keldor's start-up run as a real process: banner and usage, the three ways GREP or siphonex
// can be missing, where GREP is found, and the shared record and private directory living
// exactly as long as keldor.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "resources/keldor_resources.h"
#include "support/message_table.h"
#include "tests/e2e/programs.h"

namespace {

// Each line gets its own newline, the last one included, so the expected help text must end in a
// newline too.
std::string Usage() {
  std::string text;
  for (std::size_t i = 0; i < kUsageLineCount; ++i) {
    text += std::string(kUsageLines[i]) + "\n";
  }
  return text;
}

// Returns what follows the kind on each matching line, in file order. The space added to the kind
// keeps kinds apart: "arg" matches "arg ?" and yields "?", but skips "argv0 GREP.COM". A trace
// file that does not exist gives an empty list, not an error.
std::vector<std::string> TraceLines(const std::string& file, const std::string& kind) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kind + " ", 0) == 0) {
      lines.push_back(line.substr(kind.size() + 1));
    }
  }
  return lines;
}

// is_empty throws when the path does not exist, so a check on "run" also demands that the
// directory itself is still there.
bool DirectoryEmpty(const std::string& directory) { return std::filesystem::is_empty(directory); }

TEST(StartupEndToEndTest, HelpRequestsPrintBannerAndUsage) {
  TScratchWorld world;
  for (const char* request : {"/Help", "/help", "/HELP", "/h", "?", "/?", "--help", "-h"}) {
    const TRunResult run = RunCaptured({kKeldorProgram, request}, world.Work());
    EXPECT_EQ(run.ExitCode, 0) << request;
    EXPECT_EQ(run.Output, std::string(kBanner) + Usage()) << request;
  }
  // A help request has to end before GREP is started and before anything is left in the runtime
  // directory.
  EXPECT_FALSE(PathExists(world.Trace()));
  EXPECT_TRUE(DirectoryEmpty(world / "run"));
}

TEST(StartupEndToEndTest, MissingGrepEndsWithExitCodeOne) {
  TScratchWorld world;
  std::filesystem::create_directory(world / "work/adir");
  // The built keldor has GREP.COM beside it; this copy has none.
  std::filesystem::create_directory(world / "alone");
  // Neither the working directory nor PATH holds a GREP.COM in this world, so a copy without a
  // neighbour has nowhere left to find one.
  const std::string alone = world / "alone/keldor";
  TScratchWorld::Install(kKeldorProgram, alone);
  struct TMissingCase {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  // "-?" is taken as a file name, unlike "?" and "/?", which ask for help. "adir" exists but is a
  // directory, so being present is not enough. An empty argument counts as no argument: the
  // message then names GREP.COM.
  const TMissingCase cases[] = {
      {{kKeldorProgram, "-?"}, "Not found any GREP under -?\n"},
      {{alone}, "Not found any GREP under GREP.COM\n"},
      {{kKeldorProgram, "adir"}, "Not found any GREP under adir\n"},
      {{kKeldorProgram, world / "nowhere/GREP.COM"},
       "Not found any GREP under " + world / "nowhere/GREP.COM" + "\n"},
      {{alone, ""}, "Not found any GREP under GREP.COM\n"},
  };
  for (const TMissingCase& test : cases) {
    const TRunResult run = RunCaptured(test.Arguments, world.Work());
    EXPECT_EQ(run.ExitCode, 1) << test.Message;
    EXPECT_EQ(run.Output, std::string(kBanner) + test.Message);
  }
  EXPECT_TRUE(DirectoryEmpty(world / "run"));
}

TEST(StartupEndToEndTest, MissingPipeMeansGrepNeverRuns) {
  TScratchWorld world;
  std::filesystem::create_directory(world / "alone");
  TScratchWorld::Install(kKeldorProgram, world / "alone/keldor");
  // GREP has to be found here, otherwise the run would end with the message about GREP and not
  // reach the one about siphonex.
  TScratchWorld::Install(kFixtureGrep, world / "work/GREP.COM");
  // A siphonex in the current directory or along PATH does not count.
  TScratchWorld::Install(kFixtureGrep, world / "work/siphonex");
  TScratchWorld::Install(kFixtureGrep, world / "path/siphonex");
  // Once GREP is found by the default search and once it is named as the parameter; the missing
  // siphonex must stop both.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{world / "alone/keldor"},
        std::vector<std::string>{world / "alone/keldor", "GREP.COM"}}) {
    const TRunResult run = RunCaptured(arguments, world.Work());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Output, std::string(kBanner) + "Not found siphonex in startup-directory");
  }
  // The decoys called siphonex are copies of the fixture as well, so a trace would appear if
  // keldor had started either of them or GREP.COM.
  EXPECT_FALSE(PathExists(world.Trace()));
}

// Without a terminal, a start-up that got through every step before the screen ends at the
// screen's step: exit code 1, with nothing on standard output after the banner.
constexpr int kStoppedBeforeTheScreen = 1;

// The defaults query and the help text's run each start GREP once.
std::vector<std::string> Twice(const std::string& text) { return {text, text}; }

// A skip in SetUp keeps the test body from running. Tests that must end before siphonex is needed
// use plain TEST and run without it.
class StartupWithPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PipeProgramBuilt()) {
      GTEST_SKIP() << "siphonex is not built yet";
    }
  }
};

TEST_F(StartupWithPipeTest, GrepInCurrentDirectoryWinsOverPath) {
  TScratchWorld world;
  TScratchWorld::Install(kFixtureGrep, world / "work/GREP.COM");
  TScratchWorld::Install(kFixtureGrep, world / "path/GREP.COM");
  const TRunResult run = RunCaptured({kKeldorProgram}, world.Work());
  EXPECT_EQ(run.ExitCode, kStoppedBeforeTheScreen);
  EXPECT_EQ(run.Output, kBanner);
  // GREP is asked twice: for siphonex, which reads the eleven states into the record, and for
  // its help text, which keldor reads the added options from.
  const auto ran = TraceLines(world.Trace(), "run");
  ASSERT_EQ(ran.size(), 2u);
  for (const std::string& path : ran) {
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(world / "work/GREP.COM"));
  }
  EXPECT_EQ(TraceLines(world.Trace(), "argv0"), Twice("GREP.COM"));
  EXPECT_EQ(TraceLines(world.Trace(), "arg"), Twice("?"));
}

TEST_F(StartupWithPipeTest, GrepAlongPathAndAsParameter) {
  TScratchWorld world;
  std::filesystem::create_directory(world / "other");
  TScratchWorld::Install(kFixtureGrep, world / "path/GREP.COM");
  TScratchWorld::Install(kFixtureGrep, world / "other/mygrep");
  EXPECT_EQ(RunCaptured({kKeldorProgram}, world.Work()).ExitCode, kStoppedBeforeTheScreen);
  EXPECT_EQ(TraceLines(world.Trace(), "argv0"), Twice(world / "path/GREP.COM"));
  std::filesystem::remove(world.Trace());
  EXPECT_EQ(RunCaptured({kKeldorProgram, "../other/mygrep"}, world.Work()).ExitCode,
            kStoppedBeforeTheScreen);
  EXPECT_EQ(TraceLines(world.Trace(), "argv0"), Twice("../other/mygrep"));
}

TEST_F(StartupWithPipeTest, GrepBesideKeldorWhenNoneHereNorAlongPath) {
  TScratchWorld world;
  std::filesystem::create_directory(world / "install");
  TScratchWorld::Install(kKeldorProgram, world / "install/keldor");
  TScratchWorld::Install(kPipeProgram, world / "install/siphonex");
  TScratchWorld::Install(kFixtureGrep, world / "install/GREP.COM");
  EXPECT_EQ(RunCaptured({world / "install/keldor"}, world.Work()).ExitCode,
            kStoppedBeforeTheScreen);
  EXPECT_EQ(TraceLines(world.Trace(), "argv0"), Twice(world / "install/GREP.COM"));
}

TEST_F(StartupWithPipeTest, SharedRecordAndPrivateDirectoryLiveOnlyWhileKeldorRuns) {
  TScratchWorld world;
  TScratchWorld::Install(kFixtureGrep, world / "work/GREP.COM");
  const TRunResult run = RunCaptured({kKeldorProgram}, world.Work());
  EXPECT_EQ(run.ExitCode, kStoppedBeforeTheScreen);
  EXPECT_EQ(run.Output, kBanner);

  // While GREP ran, keldor's object existed with mode 0600; afterwards it is gone.
  const auto objects = TraceLines(world.Trace(), "shm");
  const std::string own_prefix = "/keldor-" + std::to_string(getuid()) + "-";
  int seen = 0;
  for (const std::string& object : objects) {
    const std::string name = object.substr(0, object.find(' '));
    EXPECT_EQ(object.substr(object.find(' ') + 1), "600") << object;
    ++seen;
    EXPECT_FALSE(PathExists("/dev/shm" + name)) << name;
  }
  // Once for each run of GREP.
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(DirectoryEmpty(world / "run"));
}

TEST_F(StartupWithPipeTest, FatalSignalStillRemovesRecordAndPrivateDirectory) {
  TScratchWorld world;
  TScratchWorld::Install(kFixtureGrep, world / "work/GREP.COM");
  // Set before the run because RunCaptured's child keeps the environment across execv.
  TScopedEnvironment kill_parent("KELDOR_FIXTURE_KILL_PARENT", "1");
  const TRunResult run = RunCaptured({kKeldorProgram}, world.Work());
  // RunCaptured reports death by a signal as 128 plus its number, so SIGTERM, 15, gives 143. A
  // normal exit with 143 would look the same here.
  EXPECT_EQ(run.ExitCode, 128 + SIGTERM);
  const auto objects = TraceLines(world.Trace(), "shm");
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_FALSE(PathExists("/dev/shm" + objects[0].substr(0, objects[0].find(' '))));
  EXPECT_TRUE(DirectoryEmpty(world / "run"));
}

TEST_F(StartupWithPipeTest, GrepThatCannotStart) {
  TScratchWorld world;
  // The file exists, so the search for GREP succeeds and the failure comes at the attempt to run
  // it, with a different message.
  WriteTextFile(world / "work/GREP.COM", "not a program");
  const TRunResult run = RunCaptured({kKeldorProgram}, world.Work());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output,
            std::string(kBanner) + "Cannot call the GREP.COM programm over COMMAND.COM ! ");
  EXPECT_TRUE(DirectoryEmpty(world / "run"));
}

TEST_F(StartupWithPipeTest, RealGrepAnswersTheDefaultsQuery) {
  TScratchWorld world;
  for (const std::string& grep : GrepsToTry()) {
    const TRunResult run = RunCaptured({kKeldorProgram, grep}, world.Work());
    EXPECT_EQ(run.ExitCode, kStoppedBeforeTheScreen) << grep;
    EXPECT_EQ(run.Output, kBanner) << grep;
  }
}

// One damaged byte in keldor.res beside a copied keldor: the start-up loads every stored object
// and ends with the resource text and exit code 1 instead of showing a screen without menu bar
// or status line. An undamaged copy gets as far as the screen.
TEST_F(StartupWithPipeTest, DamagedStoredObjectEndsTheStartUp) {
  ASSERT_TRUE(RegisterResourceTypes());
  auto* stream = new TMemoryStream();
  TResourceFile built(stream);
  std::string failed;
  ASSERT_TRUE(WriteKeldorResources(built, failed)) << failed;
  const std::string whole(stream->Bytes().begin(), stream->Bytes().end());
  // Finds where an object lies in the resource by building it anew, storing it alone and searching
  // for those bytes from offset 12 on. This works only while both stored forms are identical. An
  // unknown key and bytes that are not found both give npos, which the caller must check.
  auto offsetOf = [&](const char* key) {
    for (const TResourceEntry& entry : KeldorResources()) {
      if (entry.Key == std::string_view(key)) {
        std::unique_ptr<TStreamable> object(entry.Make());
        TMemoryStream form;
        form.Put(object.get());
        return whole.find(std::string(form.Bytes().begin(), form.Bytes().end()), 12);
      }
    }
    return std::string::npos;
  };
  struct TCase {
    const char* Key;
    int Byte;  // from the start of the object's stored form; its type number is bytes 0 and 1
    char Value;
  };
  // The empty key is the undamaged control. In the others one byte of the type number is
  // overwritten: for "MenuBar" stored at offset n, byte n + 1 becomes 0x7F.
  const TCase cases[] = {
      {"", 0, 0},           {"MenuBar", 1, '\x7F'},   {"StatusLine", 1, '\x7F'},
      {"Hints", 1, '\x7F'}, {"GrepInput", 1, '\x7F'}, {"SaveAsDialog", 0, '\x01'},
  };
  for (const TCase& c : cases) {
    TScratchWorld world;
    std::filesystem::create_directory(world / "bin");
    TScratchWorld::Install(kKeldorProgram, world / "bin/keldor");
    TScratchWorld::Install(kPipeProgram, world / "bin/siphonex");
    TScratchWorld::Install(kFixtureGrep, world / "work/GREP.COM");
    // A fresh copy for each case keeps damage from adding up. Overwriting in place leaves the
    // length and every other offset unchanged.
    std::string resource = whole;
    if (c.Key[0] != '\0') {
      const std::size_t at = offsetOf(c.Key);
      ASSERT_NE(at, std::string::npos) << c.Key;
      resource[at + c.Byte] = c.Value;
    }
    WriteTextFile(world / "bin/keldor.res", resource);
    const TRunResult run = RunCaptured({world / "bin/keldor"}, world.Work());
    // Both branches expect 1, so the output below is what separates them: the banner alone for the
    // control, the banner and the failure text for a damaged object.
    EXPECT_EQ(run.ExitCode, c.Key[0] == '\0' ? kStoppedBeforeTheScreen : 1) << c.Key;
    EXPECT_EQ(run.Output,
              std::string(kBanner) +
                  (c.Key[0] == '\0' ? std::string() : std::string(kMessageTableFailure) + "\n"))
        << c.Key;
    EXPECT_TRUE(DirectoryEmpty(world / "run")) << c.Key;
  }
}

}  // namespace
