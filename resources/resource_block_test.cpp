// Appending the resource block to a program: the block lands right behind the ELF image, a
// second append replaces the first instead of stacking, and a file that is not one whole block
// or a program that is not an ELF image is refused without touching the program.
#include "resources/resource_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::string bytes(fs::exists(p) ? fs::file_size(p) : 0, '\0');
  std::ifstream(p, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// "FB" "PR", the little-endian length, then DATA.
std::string Block(const std::string& data) {
  std::string b = "FBPR";
  for (int i = 0; i < 4; ++i) {
    b += static_cast<char>((data.size() >> (8 * i)) & 0xFF);
  }
  return b + data;
}

class ResourceBlock : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::path(testing::TempDir()) /
          (std::string("resource_block_") +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
    Program = Dir / "program";
    // The test binary itself is an ELF image to append to.
    fs::copy_file("/proc/self/exe", Program, fs::copy_options::overwrite_existing);
    Image = ReadAll(Program);
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir, Program;
  std::string Image;
};

TEST_F(ResourceBlock, AppendsBehindTheImageAndReplacesAnOlderBlock) {
  std::string error;
  WriteAll(Dir / "old.res", Block("old resource data"));
  ASSERT_TRUE(AppendResourceBlock(Dir / "old.res", Program, error)) << error;
  EXPECT_EQ(ReadAll(Program), Image + Block("old resource data"));

  WriteAll(Dir / "new.res", Block("new"));
  ASSERT_TRUE(AppendResourceBlock(Dir / "new.res", Program, error)) << error;
  EXPECT_EQ(ReadAll(Program), Image + Block("new"));
}

TEST_F(ResourceBlock, RefusesWhatIsNotABlockOrNotAProgram) {
  const struct {
    const char* Name;
    std::string Res;
  } cases[] = {
      {"empty file", ""},
      {"wrong signature", "FBOV" + Block("data").substr(4)},
      {"length beyond the file", Block("data").substr(0, 10)},
      {"bytes behind the block", Block("data") + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Dir / "bad.res", c.Res);
    std::string error;
    EXPECT_FALSE(AppendResourceBlock(Dir / "bad.res", Program, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(Program), Image);
  }
  WriteAll(Dir / "good.res", Block("data"));
  WriteAll(Dir / "text", "not a program at all");
  std::string error;
  EXPECT_FALSE(AppendResourceBlock(Dir / "good.res", Dir / "text", error));
  EXPECT_EQ(ReadAll(Dir / "text"), "not a program at all");
  EXPECT_FALSE(AppendResourceBlock(Dir / "good.res", Dir / "missing", error));
  EXPECT_FALSE(fs::exists(Dir / "missing"));
}

}  // namespace
