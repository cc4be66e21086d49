// The words of a failed search, by how each program ended.
#include "app/grep_run/search_failure.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Feeds hand-made stage ends to DescribeSearchFailure and compares whole messages, so wording,
// punctuation and line breaks are all pinned. No program is run. The rows vary which stage failed,
// how it ended, the disk flag and the error text, which together decide the sentence chosen.
TEST(SearchFailureTest, NamesTheStageThatFailedAndWhy) {
  // The values are Ran, ExitCode and Signal, in that order.
  const TStageEnd well{true, 0, 0};
  const TStageEnd found_none{true, 1, 0};
  const TStageEnd grep_error{true, 2, 0};
  // A signal leaves no exit code, hence -1; the texts must name the signal and not that number.
  const TStageEnd killed{true, -1, SIGKILL};
  const TStageEnd failed{true, 2, 0};
  struct TCase {
    const char* Name;
    TSearchFailure Failure;
    std::string Expected;
  };
  // In each failure GREP's end comes before the capture's. An empty {} for the capture leaves Ran
  // false, so its default exit code of -1 is not taken for a failure and GREP is described
  // instead. The names in brackets come from strsignal, so the expected texts rely on its English
  // wording.
  const TCase cases[] = {
      {"killed capture, GREP then ends on the closed pipe",
       {grep_error, killed, false, "/run/keldor-1-a/run-b", ""},
       "The capture of GREP's output (siphonex) was ended by signal 9 (Killed)."},
      {"capture failed on a full disk and could not even say so",
       {grep_error, failed, true, "/run/keldor-1-a/run-b", ""},
       "The capture of GREP's output (siphonex) failed: the disk of /run/keldor-1-a/run-b is "
       "full."},
      {"capture failed and said why",
       {found_none, failed, false, "/d", "siphonex: cannot write KELDOR.$$$: Permission denied"},
       "siphonex: cannot write KELDOR.$$$: Permission denied"},
      {"capture failed without a word",
       {well, failed, false, "/d", ""},
       "The capture of GREP's output (siphonex) failed with exit code 2."},
      {"GREP killed", {killed, well, false, "/d", ""}, "GREP was ended by signal 9 (Killed)."},
      {"GREP killed, with what it wrote before",
       {{true, -1, SIGSEGV}, well, false, "/d", "GREP.COM: half a message"},
       "GREP was ended by signal 11 (Segmentation fault).\nGREP.COM: half a message"},
      {"GREP error with its message",
       {grep_error, well, false, "/d", "GREP.COM: bad option"},
       "GREP.COM: bad option"},
      {"GREP error without one",
       {grep_error, well, false, "/d", ""},
       "GREP ended with exit code 2."},
      {"a full disk does not matter when the capture ended well",
       {grep_error, well, true, "/d", ""},
       "GREP ended with exit code 2."},
      {"no capture stage", {killed, {}, false, "/d", ""}, "GREP was ended by signal 9 (Killed)."},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DescribeSearchFailure(c.Failure), c.Expected) << c.Name;
  }
}

}  // namespace
