// siphonex's mode selection, run as the real program: only "1" and "2" as whole parameters
// choose a mode; anything else does nothing and ends with 0. A locale that is not installed
// does not stop it, as the case table then comes from C.UTF-8 or "C".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pipe/testing/child_run.h"

namespace siphonex {
namespace {

using testing::RunSiphonex;
using testing::TChildOptions;
using testing::TChildResult;
using testing::TScratchDirectory;

TEST(SiphonexModeSelectionTest, OtherFirstParametersDoNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {""}, {"1x"}, {"01"}, {"02"}, {"2 "}, {" 2"}, {"12"}, {"3"}, {"-2"}, {"x", "2"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    TScratchDirectory directory;
    TChildOptions options;
    options.Arguments = arguments;
    options.Input = "-r+ line\n";
    options.WorkingDirectory = directory.Path();
    const TChildResult result = RunSiphonex(options);
    const std::string shown = arguments.empty() ? "(none)" : "\"" + arguments[0] + "\"";
    EXPECT_EQ(result.ExitCode, 0) << shown;
    EXPECT_EQ(result.Error, "") << shown;
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path())) << shown << " created a file";
  }
}

TEST(SiphonexModeSelectionTest, MissingLocaleFallsBack) {
  TScratchDirectory directory;
  TChildOptions options;
  options.Arguments = {"2"};
  options.Input = "a\n";
  options.WorkingDirectory = directory.Path();
  options.Environment = {"LC_ALL=xx_NOWHERE.UTF-8", "LC_CTYPE=xx_NOWHERE.UTF-8"};
  const TChildResult result = RunSiphonex(options);
  EXPECT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(testing::ReadWholeFile(directory.PathOf("KELDOR.$$$")), "a\r\n");
}

}  // namespace
}  // namespace siphonex
