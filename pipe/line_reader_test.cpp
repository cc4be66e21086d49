// The line reader against the line-rule table, read in blocks of several sizes so that a line
// end split across two blocks is met at every position.
#include "pipe/line_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "pipe/testing/line_rule_cases.h"

namespace siphonex {
namespace {

// The lines of INPUT, each with CR LF, taken one ReadLine at a time or (WHOLE) by ForEachLine,
// the input read here or (AHEAD) on the reader's own thread.
std::string LinesOf(const std::string& input, std::size_t block_size, bool whole, bool ahead,
                    bool* failed) {
  const int descriptor = memfd_create("line-reader-test", 0);
  EXPECT_GE(descriptor, 0);
  EXPECT_EQ(write(descriptor, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(descriptor, 0, SEEK_SET);
  TLineReader reader(descriptor, block_size, ahead);
  std::string output;
  if (whole) {
    EXPECT_TRUE(reader.ForEachLine([&](std::string_view line) {
      output += line;
      output += "\r\n";
      return true;
    }));
  }
  while (reader.ReadLine()) {
    output += reader.CurrentLine();
    output += "\r\n";
  }
  EXPECT_FALSE(reader.ReadLine()) << "the input stays ended";
  *failed = reader.Failed();
  close(descriptor);
  return output;
}

TEST(SiphonexLineReaderTest, FollowsLineRulesAtEveryBlockSize) {
  for (const testing::TLineRuleCase& line_case : testing::LineRuleCases()) {
    for (std::size_t block_size :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
          std::size_t{65}, TLineReader::kDefaultBlockSize}) {
      for (bool whole : {false, true}) {
        for (bool ahead : {false, true}) {
          bool failed = true;
          EXPECT_EQ(LinesOf(line_case.Input, block_size, whole, ahead, &failed), line_case.Expected)
              << line_case.Name << ", block size " << block_size << (whole ? ", whole lines" : "")
              << (ahead ? ", read ahead" : "");
          EXPECT_FALSE(failed) << line_case.Name;
        }
      }
    }
  }
}

TEST(SiphonexLineReaderTest, ForEachLineStopsWhenTheTakerSaysSo) {
  const int descriptor = memfd_create("line-reader-test", 0);
  ASSERT_GE(descriptor, 0);
  const std::string input = "one\ntwo\nthree\n";
  ASSERT_EQ(write(descriptor, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(descriptor, 0, SEEK_SET);
  TLineReader reader(descriptor);
  std::string taken;
  EXPECT_FALSE(reader.ForEachLine([&](std::string_view line) {
    taken += line;
    return line != "two";
  }));
  EXPECT_EQ(taken, "onetwo");
  close(descriptor);
}

TEST(SiphonexLineReaderTest, ReadErrorEndsInputAndIsReported) {
  for (bool ahead : {false, true}) {
    // A descriptor opened for writing only cannot be read.
    int descriptors[2];
    ASSERT_EQ(pipe(descriptors), 0);
    {
      TLineReader reader(descriptors[1], TLineReader::kDefaultBlockSize, ahead);
      EXPECT_FALSE(reader.ReadLine());
      EXPECT_TRUE(reader.Failed());
    }
    close(descriptors[0]);
    close(descriptors[1]);
  }
}

TEST(SiphonexLineReaderTest, ReadAheadEndsWhileTheWriterStillHoldsThePipe) {
  // The reader is let go of after its first line, while its thread waits for more input that
  // never comes: the end must not wait for the writer.
  int descriptors[2];
  ASSERT_EQ(pipe(descriptors), 0);
  ASSERT_EQ(write(descriptors[1], "one\n", 4), 4);
  std::string seen;
  {
    TLineReader reader(descriptors[0], TLineReader::kDefaultBlockSize, true);
    ASSERT_TRUE(reader.ReadLine());
    seen = reader.CurrentLine();
  }
  EXPECT_EQ(seen, "one");
  close(descriptors[0]);
  close(descriptors[1]);
}

TEST(SiphonexLineReaderTest, ReadAheadWaitsForInputAndFlushesFirst) {
  // Lines come in two writes; the second is made only once the reader, with the first line
  // taken and nothing more to read, says that it is about to wait.
  int descriptors[2];
  ASSERT_EQ(pipe(descriptors), 0);
  ASSERT_EQ(write(descriptors[1], "one\n", 4), 4);
  TLineReader reader(descriptors[0], TLineReader::kDefaultBlockSize, true);
  std::string taken;
  std::thread writer;
  reader.BeforeWait = [&] {
    if (!taken.empty() && !writer.joinable()) {
      writer = std::thread([&] {
        EXPECT_EQ(write(descriptors[1], "two\n", 4), 4);
        close(descriptors[1]);
      });
    }
  };
  EXPECT_TRUE(reader.ForEachLine([&](std::string_view line) {
    taken += line;
    taken += ';';
    return true;
  }));
  ASSERT_TRUE(writer.joinable());
  writer.join();
  EXPECT_EQ(taken, "one;two;");
  close(descriptors[0]);
}

TEST(SiphonexLineReaderTest, ReadAheadFallsBackToPlainReadsWhenNoThreadCanStart) {
  // A process limit of 0 makes every thread start fail. Root is not held to the limit, so the
  // child first becomes an ordinary user; exit 77 says the limit could not be set up.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(77);
    }
    const rlimit no_processes{0, 0};
    if (setrlimit(RLIMIT_NPROC, &no_processes) != 0) {
      _exit(77);
    }
    bool failed = true;
    const std::string input = "one\ntwo\r\nthree";
    const std::string lines = LinesOf(input, 2, true, true, &failed);
    _exit(lines == "one\r\ntwo\r\nthree\r\n" && !failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "no process limit can be set here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace siphonex
