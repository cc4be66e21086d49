/*
 * Runs the settings through real files in scratch directories: saved and loaded back, missing,
 * damaged, of the wrong kind, or reached through another user's link. Most tests load into
 * settings that start out as Sample(), so that a load which forgets to reset them shows up.
 * ExpectSame then compares the result with Sample() or with the defaults. Where a save must fail,
 * the tests also read the old contents again to see that they are unchanged.
 */
#include "app/settings/keldor_settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/test_files.h"

namespace {

// Each field differs from its default, so a field lost on the way or left over from before is
// seen. The texts hold quotes, blanks, a line break and a control byte, which would break the line
// format if they were not written as hex.
TKeldorSettings Sample() {
  TKeldorSettings s;
  s.SearchAsYouType = true;
  s.RememberSearches = true;
  s.HasLastSearch = true;
  s.LastText = "\"struct task_struct\" {";
  s.LastMask = "*.h *.c";
  s.LastOptions = 0x0409;
  s.LastWordSet = "[a-z_]";
  s.TextHistory = {"new\nline\x01", "old"};
  s.MaskHistory = {"*.h"};
  return s;
}

// Compares field by field, so a field added to TKeldorSettings has to be added here and in
// Sample(), or these tests pass over it.
void ExpectSame(const TKeldorSettings& a, const TKeldorSettings& b) {
  EXPECT_EQ(a.SearchAsYouType, b.SearchAsYouType);
  EXPECT_EQ(a.RememberSearches, b.RememberSearches);
  EXPECT_EQ(a.HasLastSearch, b.HasLastSearch);
  EXPECT_EQ(a.LastText, b.LastText);
  EXPECT_EQ(a.LastMask, b.LastMask);
  EXPECT_EQ(a.LastOptions, b.LastOptions);
  EXPECT_EQ(a.LastWordSet, b.LastWordSet);
  EXPECT_EQ(a.TextHistory, b.TextHistory);
  EXPECT_EQ(a.MaskHistory, b.MaskHistory);
}

TEST(KeldorSettings, EveryByteOfATypedTextSurvivesTheFile) {
  TScratchDirectory dir;
  // Two levels are missing here, so the save has to make the parent as well as the directory
  // itself.
  const std::string state = dir / "state/keldor";
  ASSERT_EQ(SaveSettings(state, Sample()), "");
  struct stat info {};
  ASSERT_EQ(stat(state.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TKeldorSettings read;
  EXPECT_EQ(LoadSettings(state, read), "");
  ExpectSame(read, Sample());
  // No temporary file stays beside it.
  EXPECT_EQ(EntriesIn(state), 1);
}

TEST(KeldorSettings, NoFileYetGivesTheDefaultsSilently) {
  TScratchDirectory dir;
  TKeldorSettings read = Sample();
  EXPECT_EQ(LoadSettings(dir / "none", read), "");
  ExpectSame(read, TKeldorSettings{});
}

// Each row breaks one rule of DecodeSettings: the first line, an even number of digits, hex digits
// only, a blank after the key, a line break at the end, and options of at most 0xFFFF. The "cut
// off" row loses just its last character, the closing line break.
TEST(KeldorSettings, DamagedTextReadsAsEmpty) {
  const std::string good = EncodeSettings(Sample());
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"foreign", "[Desktop Entry]\nName=x\n"},
      {"empty", ""},
      {"odd hex", "keldor-settings 1\nlast-text 6\n"},
      {"not hex", "keldor-settings 1\nlast-text zz\n"},
      {"no value", "keldor-settings 1\nlast-text\n"},
      {"cut off", good.substr(0, good.size() - 1)},
      {"options too big", "keldor-settings 1\nlast-options " + std::string("3730303030") + "\n"},
  };
  for (const auto& c : cases) {
    TKeldorSettings read = Sample();
    EXPECT_FALSE(DecodeSettings(c.text, read)) << c.name;
    ExpectSame(read, TKeldorSettings{});
  }
  // A key a later version adds is passed over.
  TKeldorSettings read;
  // The known key stands after the unknown one, which shows that reading goes on past it.
  EXPECT_TRUE(DecodeSettings("keldor-settings 1\nfuture-key 31\nremember-searches 31\n", read));
  EXPECT_TRUE(read.RememberSearches);
}

TEST(KeldorSettings, AFileThatIsNotASettingsFileGivesAMessageAndTheDefaults) {
  TScratchDirectory dir;
  const std::string state = dir / "keldor";
  ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
  const std::string file = state + "/settings";
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* says;
  } cases[] = {
      {"fifo", [&] { return mkfifo(file.c_str(), 0600) == 0; }, "not a regular file"},
      {"directory", [&] { return mkdir(file.c_str(), 0700) == 0; }, "not a regular file"},
      {"noise",
       [&] {
         // 50 MiB is far over the limit of 1 MiB, so the size is what gets the file refused,
         // before its contents are decoded.
         std::string noise(50u << 20, '\0');
         for (std::size_t i = 0; i < noise.size(); ++i) {
           noise[i] = static_cast<char>(i * 2654435761u >> 13);
         }
         WriteTextFile(file, noise);
         return true;
       },
       "too large"},
      {"short noise",
       [&] {
         // The literal is split because E is a hex digit: joined to the escape before it, it would
         // be taken as part of that escape.
         WriteTextFile(file,
                       "\x7f"
                       "ELF\x02\x01\x01garbage");
         return true;
       },
       "damaged"},
  };
  for (const auto& c : cases) {
    // Each case makes its own kind of entry under the same name, so the one before has to go
    // first; remove_all also takes a directory, and does not mind when there is nothing.
    std::filesystem::remove_all(file);
    ASSERT_TRUE(c.make()) << c.name;
    TKeldorSettings read = Sample();
    const std::string message = LoadSettings(state, read);
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    ExpectSame(read, TKeldorSettings{});
  }
}

TEST(KeldorSettings, AnotherUsersLinkIsNeitherReadNorWrittenThrough) {
  TScratchDirectory dir;
  const std::string state = dir / "keldor";
  ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
  const std::string victim = dir / "victim";
  // The link's target holds valid settings that differ from the defaults, so following the link
  // would show in the values read.
  WriteTextFile(victim, EncodeSettings(Sample()));
  if (!PlantForeignLink(victim, state + "/settings")) {
    GTEST_SKIP() << "needs root to plant another user's link";
  }
  TKeldorSettings read = Sample();
  // A foreign link in place of the file counts as no file at all: the defaults and no message. In
  // place of the directory, further down, it does give a message.
  EXPECT_EQ(LoadSettings(state, read), "");
  ExpectSame(read, TKeldorSettings{});
  EXPECT_NE(SaveSettings(state, TKeldorSettings{}), "");
  EXPECT_EQ(ReadTextFile(victim), EncodeSettings(Sample()));
  // The same for a link in place of the directory itself.
  const std::string theirs = dir / "theirs";
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  WriteTextFile(theirs + "/settings", EncodeSettings(Sample()));
  ASSERT_TRUE(PlantForeignLink(theirs, dir / "linked"));
  // The earlier load left the defaults in here, so it is filled again; otherwise the comparison
  // below would prove nothing.
  read = Sample();
  EXPECT_NE(LoadSettings(dir / "linked", read).find("another user"), std::string::npos);
  ExpectSame(read, TKeldorSettings{});
  // mkdir finds the name taken, and the check after it sees a link and not a directory, so the
  // save ends before any file is opened.
  EXPECT_NE(SaveSettings(dir / "linked", TKeldorSettings{}), "");
  EXPECT_EQ(ReadTextFile(theirs + "/settings"), EncodeSettings(Sample()));
}

TEST(KeldorSettings, AStateDirectoryThatCannotBeMadeGivesAMessageAndKeepsTheOldFile) {
  TScratchDirectory dir;
  WriteTextFile(dir / "file", "x");
  // The parent is a plain file. mkdir on it gives EEXIST, which is let pass, and the mkdir below
  // it then fails with the message looked for here.
  const std::string message = SaveSettings(dir / "file/keldor", Sample());
  EXPECT_NE(message.find("Cannot make"), std::string::npos) << message;
  EXPECT_EQ(ReadTextFile(dir / "file"), "x");
  EXPECT_NE(SaveSettings("", Sample()), "");
}

TEST(KeldorSettings, TheDirectoryFollowsXdgStateHomeThenHome) {
  {
    // The inner block ends this object's life before the next one sets the same variable.
    TScopedEnvironment xdg("XDG_STATE_HOME", "/s");
    EXPECT_EQ(SettingsDirectory(), "/s/keldor");
  }
  // This value does not start with a slash, so it is passed over and HOME decides.
  TScopedEnvironment xdg("XDG_STATE_HOME", "relative");
  TScopedEnvironment home("HOME", "/h");
  EXPECT_EQ(SettingsDirectory(), "/h/.local/state/keldor");
}

}  // namespace
