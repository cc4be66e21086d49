// siphonex mode 2, run as the real program: the bytes it writes into KELDOR.$$$ for the
// line-rule table and for a large input, and how it ends when the file cannot be made or
// written.
#include "pipe/capture_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "pipe/testing/child_run.h"
#include "pipe/testing/line_rule_cases.h"

namespace siphonex {
namespace {

using testing::ReadWholeFile;
using testing::RunSiphonex;
using testing::TChildOptions;
using testing::TChildResult;
using testing::TScratchDirectory;

// Runs the program in mode 2 with the scratch directory as its working directory. RunCapture opens
// kCaptureFileName as a relative name, so that directory decides where the file lands, and the
// tests look for it with PathOf on the same directory.
TChildResult Capture(const TScratchDirectory& directory, const std::string& input) {
  TChildOptions options;
  options.Arguments = {"2"};
  options.Input = input;
  options.WorkingDirectory = directory.Path();
  return RunSiphonex(options);
}

// Counts newline bytes, so text after the last newline does not count: "a\nb" gives 1. A count of
// 1 for the error output therefore needs a finished line.
int LineCount(const std::string& text) {
  int count = 0;
  for (char byte : text) {
    count += byte == '\n';
  }
  return count;
}

TEST(SiphonexCaptureTest, WritesLinesByLineRules) {
  for (const testing::TLineRuleCase& line_case : testing::LineRuleCases()) {
    // A new directory for each case keeps the file of one case from passing for the result of the
    // next.
    TScratchDirectory directory;
    const TChildResult result = Capture(directory, line_case.Input);
    EXPECT_EQ(result.ExitCode, 0) << line_case.Name;
    EXPECT_EQ(result.Error, "") << line_case.Name;
    // Existence is asked for separately, since empty content alone need not tell an empty capture
    // from a missing one.
    bool exists = false;
    EXPECT_EQ(ReadWholeFile(directory.PathOf(kCaptureFileName), &exists), line_case.Expected)
        << line_case.Name;
    EXPECT_TRUE(exists) << line_case.Name;
  }
}

TEST(SiphonexCaptureTest, LargeInputKeepsEveryLineAcrossBlocks) {
  // Far more than one input block and one output buffer, with every kind of line end and
  // lines on both sides of the 255-byte cut.
  std::mt19937 random(12345);
  std::string input;
  std::string expected;
  static const char* const kLineEnds[] = {"\r\n", "\r", "\n"};
  // 3 MiB of input comes out as roughly 2.6 MiB, so the 1 MiB buffer fills more than once and is
  // handed to the writing thread in mid-run.
  while (input.size() < 3 * 1024 * 1024) {
    const std::size_t length = random() % 400;
    std::string line(length, '\0');
    for (char& byte : line) {
      byte = static_cast<char>('a' + random() % 26);
    }
    input += line + kLineEnds[random() % 3];
    // A line of 300 letters is expected as its first 255 plus CR LF, 257 bytes, with the other 45
    // dropped and not carried into a further line.
    expected += line.substr(0, 255) + "\r\n";
  }
  TScratchDirectory directory;
  const TChildResult result = Capture(directory, input);
  EXPECT_EQ(result.ExitCode, 0);
  const std::string written = ReadWholeFile(directory.PathOf(kCaptureFileName));
  EXPECT_EQ(written.size(), expected.size());
  // Compared as a bool, so that a mismatch does not print megabytes of text; the size check above
  // gives the first hint.
  EXPECT_TRUE(written == expected) << "the large capture differs in content";
}

TEST(SiphonexCaptureTest, ReplacesExistingFile) {
  TScratchDirectory directory;
  // The old content is longer than the new on purpose: without truncation, 995 of its bytes would
  // remain after the five of "new\r\n".
  testing::WriteWholeFile(directory.PathOf(kCaptureFileName), std::string(1000, 'o'));
  const TChildResult result = Capture(directory, "new\n");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(ReadWholeFile(directory.PathOf(kCaptureFileName)), "new\r\n");
}

TEST(SiphonexCaptureTest, DirectoryOfThatNameEndsWithMessage) {
  TScratchDirectory directory;
  std::filesystem::create_directory(directory.PathOf(kCaptureFileName));
  const TChildResult result = Capture(directory, "line\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(LineCount(result.Error), 1) << result.Error;
  EXPECT_NE(result.Error.find("KELDOR.$$$"), std::string::npos) << result.Error;
  // When Create fails, RunCapture returns before any unlink, so what already holds the name stays.
  EXPECT_TRUE(std::filesystem::is_directory(directory.PathOf(kCaptureFileName)));
}

TEST(SiphonexCaptureTest, PlantedSymbolicLinkIsNotFollowed) {
  TScratchDirectory directory;
  TScratchDirectory elsewhere;
  // The target lies outside the working directory and has content, so an open that followed the
  // link would show: O_TRUNC would empty it.
  const std::string victim = elsewhere.PathOf("victim");
  testing::WriteWholeFile(victim, "precious");
  std::filesystem::create_symlink(victim, directory.PathOf(kCaptureFileName));
  const TChildResult result = Capture(directory, "line\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(LineCount(result.Error), 1) << result.Error;
  EXPECT_EQ(ReadWholeFile(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(directory.PathOf(kCaptureFileName)));
}

TEST(SiphonexCaptureTest, DanglingSymbolicLinkCreatesNothing) {
  TScratchDirectory directory;
  TScratchDirectory elsewhere;
  // The target's directory exists and only the file is absent, so O_CREAT would make it if the
  // link were followed; O_NOFOLLOW is what prevents that.
  std::filesystem::create_symlink(elsewhere.PathOf("absent"), directory.PathOf(kCaptureFileName));
  const TChildResult result = Capture(directory, "line\n");
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(elsewhere.PathOf("absent")));
}

TEST(SiphonexCaptureTest, FailedWriteEndsAtOnceAndLeavesNoCutFile) {
  // The file may not grow beyond 1000 bytes; the input pipe stays open, so only ending on the
  // failed write lets the child finish.
  TScratchDirectory directory;
  TChildOptions options;
  options.Arguments = {"2"};
  options.Input = std::string(2 * TCaptureFile::kBufferSize, 'x');
  // The newlines are needed to reach the limit: as a single line the input would be cut to 255
  // bytes and give only 257. With them the first line gives 102 bytes and each further full one
  // 101, so the tenth brings the output to 1011, past 1000.
  for (std::size_t position = 100; position < options.Input.size(); position += 100) {
    options.Input[position] = '\n';
  }
  options.WorkingDirectory = directory.Path();
  options.FileSizeLimit = 1000;
  options.HoldInputOpen = true;
  const TChildResult result = RunSiphonex(options);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(LineCount(result.Error), 1) << result.Error;
  EXPECT_NE(result.Error.find("cannot write"), std::string::npos) << result.Error;
  EXPECT_NE(result.Error.find("file-size limit"), std::string::npos) << result.Error;
  EXPECT_FALSE(std::filesystem::exists(directory.PathOf(kCaptureFileName)));
}

TEST(SiphonexCaptureTest, FailedFinalWriteIsReported) {
  // Everything fits the buffer, so the failure shows only when the file is closed.
  TScratchDirectory directory;
  TChildOptions options;
  options.Arguments = {"2"};
  options.Input = std::string(5000, 'x') + "\n" + std::string(5000, 'y');
  // This makes 200 lines and 10201 bytes of output, well past the limit of 100 but far below
  // kBufferSize, so WriteLine never has to flush for room.
  for (std::size_t position = 50; position < options.Input.size(); position += 50) {
    options.Input[position] = '\n';
  }
  options.WorkingDirectory = directory.Path();
  options.FileSizeLimit = 100;
  const TChildResult result = RunSiphonex(options);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(LineCount(result.Error), 1) << result.Error;
  EXPECT_NE(result.Error.find("file-size limit"), std::string::npos) << result.Error;
  EXPECT_FALSE(std::filesystem::exists(directory.PathOf(kCaptureFileName)));
}

TEST(SiphonexCaptureTest, ReadErrorLeavesNoCutFile) {
  // A directory as standard input opens but cannot be read.
  TScratchDirectory directory;
  TChildOptions options;
  options.Arguments = {"2"};
  options.WorkingDirectory = directory.Path();
  // Reading fails with no line delivered, so RunCapture still closes an empty file successfully
  // and removes it only on checking Failed(). Left in place, it would look like a capture of empty
  // input.
  options.InputPath = directory.Path();
  const TChildResult result = RunSiphonex(options);
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(LineCount(result.Error), 1) << result.Error;
  EXPECT_FALSE(std::filesystem::exists(directory.PathOf(kCaptureFileName)));
}

}  // namespace
}  // namespace siphonex
