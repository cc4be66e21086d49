// The desktop file: its name, the byte layout of a file saved with the search dialog open, a
// round trip of every field, a table of damaged files (each ends in "Error reading desktop
// file !" and keeps the history it cannot use; an object in the windows section is not built),
// and a save that cannot be renamed into place.
#include "app/desktop/desktop_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop/screen_settings.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/app/app_palettes.h"
#include "framework/controls/history_store.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/memory_stream.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/window.h"
#include "platform/testing/test_files.h"
#include "resources/keldor_resources.h"
#include "support/keldor_commands.h"
#include "support/message_table.h"

namespace {

// OBJECT (deleted here) as Put writes it: its type number, then its stored form.
std::string StoredForm(TStreamable* object) {
  std::unique_ptr<TStreamable> owned(object);
  TMemoryStream s;
  s.Put(owned.get());
  EXPECT_EQ(s.Status, stOk);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

class DesktopFileTest : public ::testing::Test {
 public:
  DesktopFileTest() : Cwd(Dir.Path()) {}
  ~DesktopFileTest() override { MouseSettings() = TMouseSettings(); }

  void Command(uint16_t command) {
    T.Terminal.Forget();
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, command, nullptr); });
  }
  std::string File() const { return ReadTextFile(Dir / DesktopFileName()); }
  bool SearchDialogOpen() const {
    return TProgram::DeskTop->FirstThat(
               [](TView* v) { return dynamic_cast<TWindow*>(v) != nullptr; }) != nullptr;
  }

  TScratchDirectory Dir;
  TScopedCurrentDirectory Cwd;
  TKeldorAppTester T{80, 50};
};

TEST(DesktopFileNameTest, ProgramNameWithoutDirectoryAndExtension) {
  struct TCase {
    const char* Path;
    const char* Name;
  };
  const TCase cases[] = {{"/usr/bin/keldor", "keldor.dsk"},
                         {"keldor", "keldor.dsk"},
                         {"/opt/k.d/KELDOR.EXE", "KELDOR.dsk"},
                         {"", "keldor.dsk"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(DesktopFileNameFor(c.Path), c.Name) << c.Path;
  }
}

TEST_F(DesktopFileTest, SavedFileHasTheFixedLayout) {
  HistoryAdd(100, "/tmp");
  MouseSettings().DoubleDelay = 0x0203;
  MouseSettings().ReverseButtons = true;
  ASSERT_TRUE(SearchDialogOpen());
  Command(cmSaveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Writing desk top file"));
  EXPECT_TRUE(SearchDialogOpen());
  const std::string file = File();
  ASSERT_EQ(file.size(), 1100u);
  EXPECT_EQ(file.substr(0, 2), std::string("\x00\x04", 2));
  const std::string entry = std::string("\x00\x00\x64\x04/tmp", 8);
  EXPECT_EQ(file.substr(2, 2), std::string("\x08\x00", 2));
  EXPECT_EQ(file.substr(4, 8), entry);
  EXPECT_EQ(static_cast<uint8_t>(file[1028]), 65);
  EXPECT_EQ(file.substr(1029, 65), AppPaletteFor(TProgram::AppPalette).Bytes());
  EXPECT_EQ(file.substr(1094), std::string("\x03\x02\x01\x01\x00\x00", 6));
  // No temporary file is left beside it.
  EXPECT_EQ(EntriesIn(Dir.Path()), 1);
}

// Files written before the palette had its 64th entry (the result windows' match colour) hold 63
// entries, and those written before its 65th (their context lines) 64; they still read whole,
// and the newer entries keep their colours.
TEST_F(DesktopFileTest, FilesWithTheOlderShorterPalettesStillRead) {
  for (std::size_t entries : {63u, 64u}) {
    SCOPED_TRACE(entries);
    ResetAppPalettes();
    TPalette& palette = AppPaletteFor(TProgram::AppPalette);
    ASSERT_EQ(palette.Size(), 65u);
    palette.Set(1, 0x1E);
    palette.Set(entries, 0x4E);
    MouseSettings().DoubleDelay = 12;
    Command(cmSaveOptions);
    std::string file = File();
    ASSERT_EQ(static_cast<uint8_t>(file[1028]), 65);
    file[1028] = static_cast<char>(entries);
    file.erase(1029 + entries, 65 - entries);
    WriteTextFile(Dir / DesktopFileName(), file);
    ResetAppPalettes();
    palette.Set(65, 0x11);
    MouseSettings().DoubleDelay = 3;
    Command(cmRetrieveOptions);
    EXPECT_FALSE(T.Terminal.Showed("Error reading desktop file !"));
    EXPECT_EQ(palette[1], 0x1E);
    EXPECT_EQ(palette[entries], 0x4E);
    for (std::size_t i = entries + 1; i < 65; ++i) {
      EXPECT_EQ(palette[i], DefaultAppPalette(TProgram::AppPalette)[i]) << i;
    }
    // An entry the file does not hold is left as it is in force.
    EXPECT_EQ(palette[65], 0x11);
    EXPECT_EQ(MouseSettings().DoubleDelay, 12);
  }
}

TEST_F(DesktopFileTest, RoundTripRestoresEverySetting) {
  HistoryAdd(100, "/home");
  HistoryAdd(101, "RESULT.LST");
  TPalette& palette = AppPaletteFor(TProgram::AppPalette);
  palette.Set(1, 0x1E);
  palette.Set(63, 0x4F);
  const TPalette saved = palette;
  MouseSettings().DoubleDelay = 12;
  Command(cmSaveOptions);
  ASSERT_TRUE(AllLinesMode());

  ClearHistory();
  ResetAppPalettes();
  MouseSettings().DoubleDelay = 3;
  T.App->RunUntilIdle([] { ToggleLines(); });
  ASSERT_FALSE(AllLinesMode());

  Command(cmRetrieveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Reading desk top file"));
  EXPECT_FALSE(T.Terminal.Showed("Error reading desktop file !"));
  EXPECT_EQ(HistoryStr(100, 0), "/home");
  EXPECT_EQ(HistoryStr(101, 0), "RESULT.LST");
  EXPECT_EQ(AppPaletteFor(TProgram::AppPalette), saved);
  EXPECT_EQ(MouseSettings().DoubleDelay, 12);
  EXPECT_TRUE(AllLinesMode());
  EXPECT_EQ(FindMenuItem(TProgram::MenuBar->Menu->Items, cmToggleLines)->Param, "43/50");
  EXPECT_EQ(T.Terminal.AttrAt(0, 1), 0x1E);
  // Every window closed, the search dialog too; File|Open is offered again.
  EXPECT_FALSE(SearchDialogOpen());
  EXPECT_TRUE(TView::CommandEnabled(cmOpenSearch));
}

TEST_F(DesktopFileTest, DamagedFilesAreReportedAndKeepTheHistory) {
  Command(cmSaveOptions);
  const std::string good = File();
  const std::string tail = good.substr(1028);
  struct TCase {
    const char* Name;
    std::string Bytes;
    int DoubleDelay;
    bool HistoryKept;
  };
  // The good file holds an empty history, which replaces the current one where it is read.
  const TCase cases[] = {
      {"empty file", "", 0, true},
      {"history size 0", std::string("\x00\x00\x00\x00", 4) + tail, 8, true},
      {"end mark outside the store", std::string("\x04\x00\x09\x00\x00\x00\x00\x00", 8) + tail, 8,
       true},
      {"ends inside the palette", good.substr(0, 1040), 0, false},
      {"unregistered object in the windows section",
       good.substr(0, 1097) + std::string("\xFF\x7F\x01\x02", 4), 8, false},
      // Read, it would set the delay to its scroll bar's smallest value, 1.
      {"stored mouse dialog in the windows section",
       good.substr(0, 1093) + std::string("\x00\x00", 2) + good.substr(1095, 2) +
           StoredForm(MakeMouseOptions()) + std::string("\x00\x00", 2),
       0, false},
  };
  for (const TCase& c : cases) {
    ClearHistory();
    HistoryAdd(100, "/kept");
    MouseSettings().DoubleDelay = 5;
    WriteTextFile(Dir / DesktopFileName(), c.Bytes);
    Command(cmRetrieveOptions);
    EXPECT_TRUE(T.Terminal.Showed("Error reading desktop file !")) << c.Name;
    EXPECT_EQ(MouseSettings().DoubleDelay, c.DoubleDelay) << c.Name;
    EXPECT_EQ(HistoryStr(100, 0), c.HistoryKept ? "/kept" : "") << c.Name;
  }
}

TEST_F(DesktopFileTest, MissingFileAndFailedSaveAreReported) {
  Command(cmRetrieveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Could not open desktop file"));
  // A directory in the file's place cannot be replaced; nothing is left behind.
  std::filesystem::create_directory(Dir / DesktopFileName());
  Command(cmSaveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Could not create " + DesktopFileName() + " !"));
  EXPECT_EQ(EntriesIn(Dir.Path()), 1);
}

// A FIFO in the file's place neither hangs Retrieve options nor is read; another user's link
// counts as no file for reading and cannot be written through.
TEST_F(DesktopFileTest, FifoAndForeignLinkAreRefused) {
  ASSERT_EQ(mkfifo((Dir / DesktopFileName()).c_str(), 0600), 0);
  Command(cmRetrieveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Error reading desktop file !"));
  ASSERT_EQ(unlink((Dir / DesktopFileName()).c_str()), 0);

  const std::string victim = Dir / "victim";
  WriteTextFile(victim, std::string(1200, 'v'));
  if (!PlantForeignLink(victim, Dir / DesktopFileName())) {
    GTEST_SKIP() << "links of another user need root";
  }
  MouseSettings().DoubleDelay = 5;
  Command(cmRetrieveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Could not open desktop file"));
  EXPECT_EQ(MouseSettings().DoubleDelay, 5);
  Command(cmSaveOptions);
  EXPECT_TRUE(T.Terminal.Showed("Could not create " + DesktopFileName() + " !"));
  EXPECT_EQ(ReadTextFile(victim), std::string(1200, 'v'));
  EXPECT_EQ(EntriesIn(Dir.Path()), 2);
}

// A save whose writing fails (the file size limit stops it) has removed its temporary file by
// the time the error box is up.
TEST_F(DesktopFileTest, FailedSaveRemovesItsTemporaryFileBeforeTheBox) {
  int entriesWhileBoxShown = -1;
  const std::string failure = "Could not create " + DesktopFileName() + " !";
  T.Terminal.OnFrame = [&](const std::string& frame) {
    if (entriesWhileBoxShown < 0 && frame.find(failure) != std::string::npos) {
      entriesWhileBoxShown = EntriesIn(Dir.Path());
    }
  };
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  small.rlim_cur = 256;
  setrlimit(RLIMIT_FSIZE, &small);
  Command(cmSaveOptions);
  setrlimit(RLIMIT_FSIZE, &previous);
  sigaction(SIGXFSZ, &saved, nullptr);
  T.Terminal.OnFrame = nullptr;
  EXPECT_EQ(entriesWhileBoxShown, 0);
  EXPECT_EQ(EntriesIn(Dir.Path()), 0);
}

}  // namespace
