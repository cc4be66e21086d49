// The help request rule, the fixed texts of the start-up and the check of the stored objects
// (every object of the resource, each named when one byte of its type number is damaged). The
// steps themselves run end to end in tests/e2e, with the real programs.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "platform/testing/test_files.h"
#include "resources/keldor_resources.h"
#include "support/upcase.h"

namespace {

TEST(StartupTest, HelpRequests) {
  TScopedEnvironment all("LC_ALL", "C.UTF-8");
  ASSERT_TRUE(InitUpCase());
  struct THelpCase {
    const char* Parameter;
    bool IsHelp;
  };
  const THelpCase cases[] = {
      {"?", true},     {"/?", true},        {"/H", true},      {"/h", true},      {"/HELP", true},
      {"/help", true}, {"/Help", true},     {"--help", true},  {"-h", true},      {"-?", false},
      {"", false},     {"help", false},     {"/HELPS", false}, {"--HELP", false}, {"-H", false},
      {" /h", false},  {"GREP.COM", false}, {"??", false},
  };
  for (const THelpCase& test : cases) {
    EXPECT_EQ(IsHelpRequest(test.Parameter), test.IsHelp) << test.Parameter;
  }
}

TEST(StartupTest, BannerEndsInLineFeedThenCarriageReturn) {
  const std::string banner = kBanner;
  EXPECT_EQ(banner.rfind("Keldor 1.0, ", 0), 0u);
  EXPECT_EQ(banner.substr(banner.size() - 2), "\n\r");
  EXPECT_EQ(banner.find_first_of("\r\n"), banner.size() - 2);
}

TEST(StartupTest, UsageText) {
  ASSERT_EQ(kUsageLineCount, 9u);
  EXPECT_STRNE(kUsageLines[0], "");
  EXPECT_STRNE(kUsageLines[1], "");
  const char* const kFixed[] = {
      "",
      " Syntax: KELDOR [<grepfile>]",
      "",
      "    grepfile = file where grep program is loacated ",
      "               if no parameter exists the program will ",
      "               search in PATH directories !",
      "",
  };
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_STREQ(kUsageLines[i + 2], kFixed[i]);
  }
}

// Where the object that ENTRY makes sits in BYTES, the resource as the build writes it.
std::size_t OffsetOf(const std::vector<uint8_t>& bytes, const TResourceEntry& entry) {
  std::unique_ptr<TStreamable> object(entry.Make());
  TMemoryStream form;
  form.Put(object.get());
  const auto found =
      std::search(bytes.begin() + 12, bytes.end(), form.Bytes().begin(), form.Bytes().end());
  return found == bytes.end() ? std::string::npos : static_cast<std::size_t>(found - bytes.begin());
}

TEST(StartupTest, EveryStoredObjectIsLoadedAndADamagedOneIsNamed) {
  ASSERT_TRUE(RegisterResourceTypes());
  auto* stream = new TMemoryStream();
  TResourceFile whole(stream);
  std::string failed;
  ASSERT_TRUE(WriteKeldorResources(whole, failed)) << failed;
  EXPECT_EQ(FirstUnloadableObject(whole), "");
  const std::vector<uint8_t> bytes = stream->Bytes();

  std::vector<std::string> written;
  for (const TResourceEntry& entry : KeldorResources()) {
    written.emplace_back(entry.Key);
  }
  std::vector<std::string> checked = StoredObjectKeys();
  std::sort(written.begin(), written.end());
  std::sort(checked.begin(), checked.end());
  EXPECT_EQ(checked, written);

  for (const TResourceEntry& entry : KeldorResources()) {
    const std::size_t at = OffsetOf(bytes, entry);
    ASSERT_NE(at, std::string::npos) << entry.Key;
    std::vector<uint8_t> damaged = bytes;
    // The high byte of the type number: no registered type has one like it.
    damaged[at + 1] = 0x7F;
    TResourceFile copy(new TMemoryStream(damaged));
    EXPECT_EQ(FirstUnloadableObject(copy), std::string(entry.Key)) << entry.Key;
  }
}

}  // namespace
