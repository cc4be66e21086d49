// The defaults file: round trip through a real directory, damaged contents, atomic replacement.
#include "grep/defaults_store.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

namespace grepcom {
namespace {

// Each test works in its own fresh directory under /tmp, with the defaults path one level deeper
// in a GREP.COM directory that SetUp leaves out. The first test thus needs SaveDefaults to create
// it, the second makes it by hand, and the third blocks it with a plain file.
class DefaultsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/grep-defaults-XXXXXX";
    // mkdtemp writes the final name over the X's, so the array must be writable and is copied to
    // dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/GREP.COM/defaults";
  }
  void TearDown() override {
    std::string command = "rm -rf " + dir_;
    ASSERT_EQ(system(command.c_str()), 0);
  }
  int EntriesIn(const std::string& dir) {
    int count = 0;
    DIR* handle = opendir(dir.c_str());
    while (handle != nullptr && readdir(handle) != nullptr) {
      ++count;
    }
    if (handle != nullptr) {
      closedir(handle);
    }
    // readdir also returns "." and "..". A directory that cannot be opened gives -2, which no
    // expected count equals.
    return count - 2;
  }
  std::string dir_;
  std::string path_;
};

TEST_F(DefaultsStoreTest, SavesAndLoadsAtomically) {
  std::string warning;
  EXPECT_EQ(LoadDefaults(path_, warning), Options{});  // missing file: factory defaults
  EXPECT_TRUE(warning.empty());

  Options options;
  options.Regex = false;
  options.WordSearch = true;
  options.Verbose = true;
  options.WordSet = "[a-z]";
  options.Update = true;
  std::string error;
  ASSERT_TRUE(SaveDefaults(path_, options, error)) << error;
  // Saved with Update on, the options must load with it off: that switch is not kept.
  options.Update = false;
  EXPECT_EQ(LoadDefaults(path_, warning), options);
  EXPECT_TRUE(warning.empty());
  EXPECT_EQ(EntriesIn(dir_ + "/GREP.COM"), 1);  // no temporary file left behind

  options.LineNumbers = true;
  ASSERT_TRUE(SaveDefaults(path_, options, error)) << error;
  EXPECT_EQ(LoadDefaults(path_, warning), options);
}

TEST_F(DefaultsStoreTest, DamagedFilesGiveFactoryDefaultsWithWarning) {
  const char* damaged[] = {
      "",
      "options -r+\n",
      "set [a-z]\n",
      "options -r+q+\nset [a-z]\n",
      "options -r+\nset [a-z\n",
      "options -r+\nset [a-z]x\n",
      "options r+\nset [a-z]\n",
      "garbage\noptions -r+\nset [a-z]\n",
  };
  mkdir((dir_ + "/GREP.COM").c_str(), 0755);
  for (const char* text : damaged) {
    // The temporary stream truncates the previous text and closes at the semicolon, so
    // LoadDefaults reads the complete new contents.
    std::ofstream(path_) << text;
    std::string warning;
    EXPECT_EQ(LoadDefaults(path_, warning), Options{}) << text;
    EXPECT_FALSE(warning.empty()) << text;
  }
}

TEST_F(DefaultsStoreTest, SaveFailureIsReported) {
  std::ofstream(dir_ + "/GREP.COM") << "a file where the directory should be";
  std::string error;
  EXPECT_FALSE(SaveDefaults(path_, Options{}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace grepcom
