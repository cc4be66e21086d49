// The line reader against the line-rule table, read in blocks of several sizes so that a line
// end split across two blocks is met at every position.
#include "pipe/line_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "pipe/testing/line_rule_cases.h"

namespace siphonex {
namespace {

std::string LinesOf(const std::string& input, std::size_t block_size, bool* failed) {
  const int descriptor = memfd_create("line-reader-test", 0);
  EXPECT_GE(descriptor, 0);
  EXPECT_EQ(write(descriptor, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(descriptor, 0, SEEK_SET);
  TLineReader reader(descriptor, block_size);
  std::string output;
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
    for (std::size_t block_size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                   TLineReader::kDefaultBlockSize}) {
      bool failed = true;
      EXPECT_EQ(LinesOf(line_case.Input, block_size, &failed), line_case.Expected)
          << line_case.Name << ", block size " << block_size;
      EXPECT_FALSE(failed) << line_case.Name;
    }
  }
}

TEST(SiphonexLineReaderTest, ReadErrorEndsInputAndIsReported) {
  // A descriptor opened for writing only cannot be read.
  int descriptors[2];
  ASSERT_EQ(pipe(descriptors), 0);
  TLineReader reader(descriptors[1]);
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_TRUE(reader.Failed());
  close(descriptors[0]);
  close(descriptors[1]);
}

}  // namespace
}  // namespace siphonex
