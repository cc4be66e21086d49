// The application object on a memory terminal with the real resource: the first search dialog,
// the idle rules, the keyboard between windows, Clear Desktop, the About dialog's Alt-I, and the
// search dialog's own keys and data, F4's preview, and the Options items of GREP's added letters.
#include "app/keldor_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/screen_settings.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/search_dialog.h"
#include "app/grep_run/option_text.h"
#include "app/grep_run/search_runs.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/view/preview_window.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/settings/keldor_settings.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/controls/history_store.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "platform/testing/test_files.h"
#include "support/keldor_commands.h"

namespace {

// Gives each test a fresh application on a memory terminal, with a scratch directory for result
// files. Dir is declared before T, so it is destroyed after it, and the files outlast the windows
// that show them.
class KeldorAppTest : public ::testing::Test {
 public:
  // Writes TEXT to a new file and opens a result window on it, numbered from the search setup as
  // the program's own are. The desktop owns the window; the pointer is good until the window is
  // closed.
  TResultWindow* AddResultWindow(const std::string& text = "found line\r\n") {
    const std::string path = Dir / ("result" + std::to_string(++Files));
    WriteTextFile(path, text);
    TResultWindow* w = nullptr;
    // The window is inserted while the application runs, and the run goes on until idle, so the
    // window is focused and the idle rules have been applied on return.
    T.App->RunUntilIdle([&] {
      w = static_cast<TResultWindow*>(
          T.App->InsertWindow(new TResultWindow(path, "KELDOR.$$$", T.Search.NextResultNumber++)));
    });
    return w;
  }

  // The first search dialog on the desktop, or null when none is open; tests use the null to see
  // that it has closed.
  TSearchDialog* SearchDialog() const {
    return dynamic_cast<TSearchDialog*>(TProgram::DeskTop->FirstThat(
        [](TView* v) { return dynamic_cast<TSearchDialog*>(v) != nullptr; }));
  }

  TScratchDirectory Dir;
  TKeldorAppTester T;
  int Files = 0;
};

TEST_F(KeldorAppTest, StartsWithTheSearchDialogFocused) {
  TSearchDialog* dialog = SearchDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(T.Focused(), dialog);
  EXPECT_EQ(dialog->Origin, (TPoint{6, 3}));
  EXPECT_EQ(CountedString(T.Record.FileMask), "*.PAS");
  EXPECT_NE(T.Terminal.Text().find("Keldor"), std::string::npos);
  EXPECT_NE(T.Row(0).find("File"), std::string::npos);
  // A 25-row terminal has no all-lines mode.
  EXPECT_FALSE(TView::CommandEnabled(cmToggleLines));
}

// The steps build on each other: each acts on the desktop the one before it left, so their order
// matters. The three flags are the expected states of Tile, Open and Save as after the step.
TEST_F(KeldorAppTest, IdleRulesFollowTheDesktop) {
  struct TStep {
    const char* Name;
    void (*Act)(KeldorAppTest&);
    bool Tile, Open, SaveAs;
  };
  // In the second step Open stays off because the search dialog is still there behind the result
  // window. In the third Tile stays on, as the result window still exists, but Save as goes off
  // with its focus.
  const TStep steps[] = {
      {"search dialog only", [](KeldorAppTest&) {}, false, false, false},
      {"result window focused", [](KeldorAppTest& t) { t.AddResultWindow(); }, true, false, true},
      {"search dialog focused again",
       [](KeldorAppTest& t) { t.T.App->RunUntilIdle([&] { t.SearchDialog()->Select(); }); }, true,
       false, false},
      {"search dialog closed",
       [](KeldorAppTest& t) {
         // Esc closes the focused search dialog and the focus falls back to the result window, so
         // all three commands are on.
         t.T.Key(kbEsc);
         t.T.Run();
       },
       true, true, true},
      {"desktop cleared",
       [](KeldorAppTest& t) { t.T.App->RunUntilIdle([&] { t.T.App->ClearDesktop(); }); }, false,
       true, false},
      {"File|Open opens another",
       [](KeldorAppTest& t) {
         t.T.App->RunUntilIdle([&] { Message(t.T.App.get(), evCommand, cmOpenSearch, nullptr); });
       },
       false, false, false},
  };
  for (const TStep& step : steps) {
    step.Act(*this);
    // Lets the application reach an idle pass, where the rules are applied; without it the
    // commands would still show the state of the previous step.
    T.Run();
    EXPECT_EQ(TView::CommandEnabled(cmTile), step.Tile) << step.Name;
    // Cascade shares a rule with Tile, hence the same expected value.
    EXPECT_EQ(TView::CommandEnabled(cmCascade), step.Tile) << step.Name;
    EXPECT_EQ(TView::CommandEnabled(cmOpenSearch), step.Open) << step.Name;
    EXPECT_EQ(TView::CommandEnabled(cmSaveResultsAs), step.SaveAs) << step.Name;
    // Edit line and the finds need a focused result window, as Save as does; Stop search a
    // running search, and none runs here.
    for (uint16_t command : {cmEditLine, cmFindInWindow, cmFindNext, cmFindPrevious}) {
      EXPECT_EQ(TView::CommandEnabled(command), step.SaveAs) << step.Name << " " << command;
    }
    // The application disables this command at startup and no idle rule names it, so no step may
    // turn it on.
    EXPECT_FALSE(TView::CommandEnabled(cmStopSearch)) << step.Name;
  }
}

// Three windows are open here: the search dialog from the start and two result windows, the second
// focused. F6 has to leave it and Shift-F6 has to come back.
TEST_F(KeldorAppTest, WindowKeysMoveBetweenWindows) {
  TResultWindow* first = AddResultWindow();
  TResultWindow* second = AddResultWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(T.Focused(), second);
  T.Key(kbF6);
  T.Run();
  EXPECT_NE(T.Focused(), second);
  T.Key(kbShiftF6);
  T.Run();
  EXPECT_EQ(T.Focused(), second);
  // Shift-Tab is not Window|Previous, whatever the menu's text says.
  T.Key(kbShiftTab);
  T.Run();
  EXPECT_EQ(T.Focused(), second);
  T.Key(kbAltF3);
  T.Run();
  // The window is closed by now, so its pointer is only looked up, never followed; -1 means it is
  // not on the desktop.
  EXPECT_EQ(TProgram::DeskTop->IndexOf(second), -1);
  EXPECT_NE(TProgram::DeskTop->IndexOf(first), -1);
  // F1 and the Help menu answer nothing.
  const std::string before = T.Terminal.Text();
  T.Key(kbF1);
  T.Run();
  EXPECT_EQ(T.Terminal.Text(), before);
}

TEST_F(KeldorAppTest, TileAndCascadeArrangeResultWindows) {
  TResultWindow* a = AddResultWindow();
  TResultWindow* b = AddResultWindow();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmTile, nullptr); });
  // Both windows had to be given places of their own; the exact layout is not checked.
  EXPECT_NE(a->GetBounds(), b->GetBounds());
  EXPECT_TRUE(TProgram::DeskTop->GetExtent().Contains(a->Origin));
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmCascade, nullptr); });
  // Cascade sets each window one column further right than the one before, so the later window
  // starts at the earlier one's column plus 1.
  EXPECT_EQ(b->Origin.X, a->Origin.X + 1);
}

TEST_F(KeldorAppTest, ThePreviewMovesBesideOrBelowAsTheScreenChangesItsWidth) {
  WriteTextFile(Dir / "a.c", "found line\n");
  TResultWindow* w = AddResultWindow("File a.c:\r\nfound line\r\n");
  ASSERT_NE(w, nullptr);
  w->Interior->SetSearch(SearchFromArguments({"-r", "found"}, "found", "*.c", Dir.Path()));
  T.Key(kbF4);
  T.Run();
  ASSERT_NE(TPreviewWindow::Open, nullptr);
  const TPreviewWindow& preview = *TPreviewWindow::Open;
  struct TCase {
    int Width, Height;
    bool Beside;
  };
  for (const TCase c : {TCase{130, 35, true}, TCase{80, 25, false}, TCase{120, 30, true}}) {
    T.Terminal.SetSize(c.Width, c.Height);
    T.Run();
    const TRect k = w->GetBounds();
    const TRect p = preview.GetBounds();
    if (c.Beside) {
      EXPECT_EQ(k.B.X, p.A.X) << c.Width;
      EXPECT_EQ(k.A.Y, p.A.Y) << c.Width;
    } else {
      EXPECT_EQ(k.B.Y, p.A.Y) << c.Width;
      EXPECT_EQ(k.A.X, p.A.X) << c.Width;
    }
  }
  // Closed, it gives the window the whole room they shared.
  TRect room = w->GetBounds();
  room.Union(preview.GetBounds());
  T.Key(kbF4);
  T.Run();
  ASSERT_EQ(TPreviewWindow::Open, nullptr);
  EXPECT_EQ(w->GetBounds(), room);
}

TEST_F(KeldorAppTest, F4TogglesThePreviewOfTheFocusedResultWindow) {
  WriteTextFile(Dir / "a.c", "one\nfound line\nthree\n");
  TResultWindow* w = AddResultWindow("File a.c:\r\nfound line\r\n");
  ASSERT_NE(w, nullptr);
  w->Interior->SetSearch(SearchFromArguments({"-r", "found"}, "found", "*.c", Dir.Path()));
  const TRect room = w->GetBounds();
  T.Key(kbF4);
  T.Run();
  ASSERT_NE(TPreviewWindow::Open, nullptr);
  EXPECT_EQ(T.Focused(), w);
  EXPECT_EQ(w->GetBounds().B.Y, TPreviewWindow::Open->GetBounds().A.Y);
  EXPECT_TRUE(T.Terminal.Showed("Preview a.c"));
  // The focus line's move reaches the preview through the viewer's watchers.
  T.Key(kbDown);
  T.Run();
  EXPECT_EQ(TPreviewWindow::Open->Interior->Target().Line, 2u);
  EXPECT_TRUE(T.Terminal.Showed("  2►found line"));
  // The menu says it is on, and after F4 again, off; the window has its room back.
  T.Key(kbAltW);
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed("F4  On"));
  T.Key(kbEsc);
  T.Key(kbF4);
  T.Run();
  EXPECT_EQ(TPreviewWindow::Open, nullptr);
  EXPECT_EQ(w->GetBounds(), room);
  T.Terminal.Forget();
  T.Key(kbAltW);
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed("F4 Off"));
  T.Key(kbEsc);
  T.Run();
}

TEST_F(KeldorAppTest, AltXEndsTheProgram) {
  T.Key(kbAltX);
  T.Run();
  EXPECT_EQ(T.App->EndState, cmQuit);
}

TEST_F(KeldorAppTest, ClearDesktopClosesEveryWindowAndHistory) {
  AddResultWindow();
  HistoryAdd(1, "something");
  T.App->RunUntilIdle([&] { T.App->ClearDesktop(); });
  // Looks for windows only, since the desktop may keep views that are not windows.
  EXPECT_EQ(TProgram::DeskTop->FirstThat([](TView* v) { return dynamic_cast<TWindow*>(v); }),
            nullptr);
  EXPECT_EQ(HistoryCount(1), 0);
}

TEST_F(KeldorAppTest, AboutDialogAltISwapsNoticeAndThanks) {
  TAboutDialog* about = TAboutDialog::Create(*T.Resource);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->GetHelpCtx(), 10105);
  // The notice is found by its "(c)", as the dialog has other static texts too.
  auto* notice = static_cast<TStaticText*>(about->FirstThat([](TView* v) {
    auto* text = dynamic_cast<TStaticText*>(v);
    return text != nullptr && text->Text.find("(c)") != std::string::npos;
  }));
  ASSERT_NE(notice, nullptr);
  // The notice starts out visible, so the first Alt-I hides it, the second brings it back and the
  // third hides it again.
  for (bool visible : {false, true, false}) {
    TEvent key = TEvent::Key(kbAltI);
    about->HandleEvent(key);
    // The dialog must use up the key, or it would travel on to other views.
    EXPECT_EQ(key.What, evNothing);
    EXPECT_EQ(notice->GetState(sfVisible), visible);
  }
  // This dialog was never inserted anywhere, so the test has to destroy it.
  delete about;
  // The menu's About item runs it; Esc ends it.
  T.Terminal.Forget();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmAbout, nullptr); });
  // Showed covers everything drawn since Forget, Text only what is on the screen now. Together
  // they prove that the dialog appeared and was gone again when the run ended.
  EXPECT_TRUE(T.Terminal.Showed("The Keldor"));
  EXPECT_FALSE(T.Terminal.Text().find("The Keldor") != std::string::npos);
}

// The status line's hint follows the focus: the About dialog's OK button (10000 + 105) and the
// open System menu (10018) each show their stored hint after the items.
TEST_F(KeldorAppTest, StatusLineShowsTheHintOfTheFocus) {
  // The last row of the 25-row terminal, counted from 0.
  const int status = 24;
  // The bar character stands between the items and the hint, so its absence means that no hint is
  // shown.
  EXPECT_EQ(T.Row(status).find("\u2502"), std::string::npos) << "no hint for help context 0";
  T.Terminal.Forget();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmAbout, nullptr); });
  EXPECT_TRUE(T.Terminal.Showed("Welcome to The Keldor. Press Enter to close dialog"));
  T.Terminal.Forget();
  T.Key(kbF10);
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed("System commands"));
}

// The hint has every cell before the heap view (columns 70 to 78) when the figure leaves a blank
// in front of it, and one blank before a figure that fills the view; a hint cut there says so
// with "…" in its last cell rather than running up to the figure. With the heap view hidden the
// hint runs to the right edge.
TEST_F(KeldorAppTest, StatusLineHintUsesItsWholeRoomBeforeTheHeapFigure) {
  const int status = 24;
  const std::string items = " F1 Help │ ";
  const std::string hint = "Use cursor keys to select an IDE group and customize its colors";
  std::string shown;
  T.Terminal.OnFrame = [&](const std::string&) {
    if (T.Row(status).find("│") != std::string::npos) {
      shown = T.Row(status);
    }
  };
  struct TFigureCase {
    int64_t Free;
    std::string Row;
  } const kFigureCases[] = {
      {123456, items + hint.substr(0, 70 - 11 - 1) + "…   123456 "},
      {123456789, items + hint.substr(0, 69 - 11 - 1) + "… 123456789 "},
  };
  for (const TFigureCase& c : kFigureCases) {
    static int64_t free_bytes = 0;
    free_bytes = c.Free;
    THeapView::FreeMemory = [] { return free_bytes; };
    T.Run();
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmColors, nullptr); });
    EXPECT_EQ(shown, c.Row);
  }
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmHeapView, nullptr); });
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmColors, nullptr); });
  EXPECT_EQ(shown.substr(0, items.size() + hint.size() + 2), items + hint + "  ");
  T.Terminal.OnFrame = nullptr;
}

TEST_F(KeldorAppTest, MouseOptionsRunsTheStoredDialog) {
  T.Terminal.Forget();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmMouseOptions, nullptr); });
  EXPECT_TRUE(T.Terminal.Showed("Mouse options"));
  EXPECT_TRUE(T.Terminal.Showed("Adjust the double-click speed of your mouse"));
  // The modal dialog has ended by the time the run returns, so its title is gone from the screen.
  EXPECT_EQ(T.Terminal.Text().find("Mouse options"), std::string::npos);
}

TEST_F(KeldorAppTest, SearchDialogClosesOnEscAndCancelOnly) {
  // The text goes into the focused dialog; the record must still be empty after Esc, which shows
  // that cancelling does not copy the dialog's data back.
  T.Type("abc");
  T.Key(kbEsc);
  T.Run();
  EXPECT_EQ(SearchDialog(), nullptr);
  EXPECT_EQ(CountedString(T.Record.SearchText), "");
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmOpenSearch, nullptr); });
  ASSERT_NE(SearchDialog(), nullptr);
  // Sent straight to the dialog, so that closing is tested without a key.
  T.App->RunUntilIdle([&] { Message(SearchDialog(), evCommand, cmCancel, nullptr); });
  EXPECT_EQ(SearchDialog(), nullptr);
}

TEST_F(KeldorAppTest, NewDialogKeepsOptionsButNotTextOrMask) {
  // Fills the record as if an earlier search had left it, before the dialog is created from it.
  // Options and word set should carry over, while the search text starts empty and the mask
  // returns to "*.PAS".
  T.Record.OptionFlags = soLineNumbers | soIgnoreCase;
  SetCountedString(T.Record.WordSet, "[a-z]");
  SetCountedString(T.Record.SearchText, "old");
  SetCountedString(T.Record.FileMask, "*.TXT");
  TSearchDialog* dialog = TSearchDialog::Create(*T.Resource, T.Search);
  ASSERT_NE(dialog, nullptr);
  TSearchOptions shown{};
  // Reads what the dialog's controls hold into a separate record, so the comparison is not made
  // with the values set above.
  dialog->GetData(&shown);
  EXPECT_EQ(CountedString(shown.SearchText), "");
  EXPECT_EQ(CountedString(shown.FileMask), "*.PAS");
  EXPECT_EQ(shown.OptionFlags, soLineNumbers | soIgnoreCase);
  EXPECT_EQ(CountedString(shown.WordSet), "[a-z]");
  // A non-null answer means that the dialog claimed the query.
  EXPECT_TRUE(Message(dialog, evCommand, cmWindowListQuery, nullptr) != nullptr);
  delete dialog;
}

// A word-character set that is not one bracket set would be read by GREP as option letters
// (u would rewrite its defaults): Start refuses it with a box, runs nothing and opens no window.
TEST_F(KeldorAppTest, StartRefusesASetGrepWouldReadAsOptions) {
  for (const char* set : {"[a-z]ui+", "-ui+"}) {
    SCOPED_TRACE(set);
    TSearchDialog* dialog = SearchDialog();
    ASSERT_NE(dialog, nullptr);
    T.Record.OptionFlags = soWordSearch | soUpdateDefaults;
    SetCountedString(T.Record.WordSet, set);
    SetCountedString(T.Record.SearchText, "x");
    dialog->SetData(&T.Record);
    const uint16_t next = T.Search.NextResultNumber;
    T.Terminal.Forget();
    T.App->RunUntilIdle([&] { Message(dialog, evCommand, cmStartSearch, nullptr); });
    EXPECT_TRUE(T.Terminal.Showed("The word-character Set must be one"));
    EXPECT_EQ(T.Search.NextResultNumber, next);
    // The update was not run: the record keeps its update bit.
    EXPECT_NE(T.Record.OptionFlags & soUpdateDefaults, 0);
  }
}

TEST_F(KeldorAppTest, CheckBoxesGiveTheOptionText) {
  // Items are the positions of the check boxes to tick, counted from 0 and in ascending order; Set
  // is typed as the word set when it is not empty.
  struct TCase {
    std::vector<int> Items;
    const char* Set;
    const char* Text;
  };
  // A letter followed by "-" is off, one without it is on. Items 0 and 7 are r and n, so the
  // second case reads "-rc-" at the start and "ni-" further on. Item 10 is w, which is followed by
  // its set instead of a sign.
  const TCase cases[] = {
      {{}, "", " -r-c-v-d-u-o-l-n-i-z-w-"},
      {{0, 7}, "", " -rc-v-d-u-o-l-ni-z-w-"},
      {{10}, "[_a-z]", " -r-c-v-d-u-o-l-n-i-z-w[_a-z]"},
      {{1, 2, 3, 5, 6, 8, 9}, "", " -r-cvdu-oln-izw-"},
  };
  for (const TCase& c : cases) {
    // A new dialog takes over the options of the record, so they are emptied before it opens;
    // otherwise boxes ticked in one case would carry over to the next.
    T.Record.OptionFlags = 0;
    SetCountedString(T.Record.WordSet, "");
    T.App->RunUntilIdle([&] { T.App->ClearDesktop(); });
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmOpenSearch, nullptr); });
    TSearchDialog* dialog = SearchDialog();
    ASSERT_NE(dialog, nullptr);
    // Tab twice reaches the check boxes (Alt-O is the Options menu's); Down walks the items.
    T.Key(kbTab);
    T.Key(kbTab);
    // The box the highlight is on. It only moves down, which is why Items must ascend: for {0, 7}
    // a space ticks box 0, then seven Downs lead to box 7.
    int at = 0;
    for (int item : c.Items) {
      for (; at < item; ++at) {
        T.Key(kbDown);
      }
      T.Type(" ");
    }
    T.Run();
    // One more Tab leads from the check boxes to the word set's input line.
    if (*c.Set != '\0') {
      T.Key(kbTab);
      T.Type(c.Set);
      T.Run();
    }
    TSearchOptions record{};
    // Read from the open dialog, so the case needs no search to be started.
    dialog->GetData(&record);
    EXPECT_EQ(OptionText(record), c.Text) << c.Text;
  }
}

// The Options items of GREP's added letters: each command changes what the next search asks for
// and the item's key text says so.
TEST_F(KeldorAppTest, AddedOptionItemsShowTheirStateAndReachTheSearch) {
  auto key_text = [](uint16_t command) {
    TMenuItem* item = FindMenuItem(TProgram::MenuBar->Menu->Items, command);
    return item != nullptr ? item->Param : std::string("(no item)");
  };
  EXPECT_EQ(key_text(cmContextLines), "    0");
  EXPECT_EQ(key_text(cmIgnoreFiles), "Off");
  struct TStep {
    uint16_t Command;
    const char* Letters;  // the added text of the search
  };
  const TStep steps[] = {
      {cmContextLines, "x1"}, {cmContextLines, "x2"},  {cmIgnoreFiles, "x2g+"},
      {cmArchives, "x2g+a+"}, {cmIgnoreFiles, "x2a+"},
  };
  for (const TStep& step : steps) {
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, step.Command, nullptr); });
    EXPECT_EQ(AddedOptionText(T.Search.Added), step.Letters);
  }
  EXPECT_EQ(key_text(cmContextLines), "    2");
  EXPECT_EQ(key_text(cmIgnoreFiles), "Off");
  EXPECT_EQ(key_text(cmArchives), " On");
  EXPECT_EQ(SearchOptionText(T.Search), " -r-c-v-d-u-o-l-n-i-z-w-x2a+");
  // GREP's e is an item like the others where GREP has it.
  EXPECT_EQ(TView::CommandEnabled(cmExtendedRegex), HasAddedSwitch('e'));
  // Round the steps of context lines: 3, 5, 10, then none.
  for (const char* shown : {"    3", "    5", "   10", "    0"}) {
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmContextLines, nullptr); });
    EXPECT_EQ(key_text(cmContextLines), shown);
  }
  EXPECT_EQ(AddedOptionText(T.Search.Added), "a+");
}

// Retrieve options closes every window: with result windows open it asks first, and No keeps
// them; with none open it reads the file at once.
TEST_F(KeldorAppTest, RetrieveOptionsAsksBeforeClosingResultWindows) {
  // The desktop file belongs to the current directory, so the test moves to a scratch one to write
  // and read its own.
  TScopedCurrentDirectory cwd(Dir.Path());
  auto resultWindows = [] {
    int n = 0;
    TProgram::DeskTop->ForEach([&](TView* v) { n += dynamic_cast<TResultWindow*>(v) != nullptr; });
    return n;
  };
  auto retrieve = [&] {
    // Forgets earlier output, so that each check sees only what this command drew.
    T.Terminal.Forget();
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmRetrieveOptions, nullptr); });
  };
  // Saved before any result window exists, so reading the file back cannot bring one in and the
  // count after Yes is 0.
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmSaveOptions, nullptr); });
  AddResultWindow();
  AddResultWindow();
  struct TCase {
    const char* Answer;
    int WindowsLeft;
  };
  // No comes first: it leaves both windows open for the Yes case to close.
  for (const TCase& c : {TCase{"n", 2}, TCase{"y", 0}}) {
    // Typed before the command is sent; the key waits until the question box reads it.
    T.Type(c.Answer);
    retrieve();
    EXPECT_TRUE(T.Terminal.Showed("Retrieve options closes all")) << c.Answer;
    EXPECT_TRUE(T.Terminal.Showed("windows. Continue ?")) << c.Answer;
    // The reading message may appear only after Yes, the case that leaves no windows.
    EXPECT_EQ(T.Terminal.Showed("Reading desk top file"), c.WindowsLeft == 0) << c.Answer;
    EXPECT_EQ(resultWindows(), c.WindowsLeft) << c.Answer;
  }
  // No result window is left now, so no answer is typed and the file is read without a question.
  retrieve();
  EXPECT_FALSE(T.Terminal.Showed("Retrieve options closes all"));
  EXPECT_TRUE(T.Terminal.Showed("Reading desk top file"));
}

// The application reads its own stored messages; a result window opened on a missing file takes
// its text from them, and without an application there is only the fixed text.
TEST(KeldorAppMessagesTest, StoredMessagesComeFromTheApplication) {
  {
    // The inner block ends the application, so that the last check runs without one.
    TKeldorAppTester T;
    ASSERT_NE(T.App->Messages(), nullptr);
    EXPECT_EQ(KeldorMessage(420), "Could not open the result file");
    TScratchDirectory dir;
    T.Terminal.Forget();
    // Opening the window on a path that does not exist makes it report the failure with the stored
    // text.
    T.App->RunUntilIdle([&] {
      T.App->InsertWindow(
          new TResultWindow(dir / "missing", "KELDOR.$$$", T.Search.NextResultNumber++));
    });
    // The box wraps the text before the name.
    EXPECT_TRUE(T.Terminal.Showed("Could not open the result file"));
    EXPECT_TRUE(T.Terminal.Showed("KELDOR.$$$."));
  }
  // TProgram::Application no longer leads to a TKeldorApp, so KeldorMessage has no table to read
  // and returns the fixed text.
  EXPECT_EQ(KeldorMessage(420), "cannot read string");
}

// A stored object that does not load once the program runs gives an error box, and the screen
// stays whole.
TEST(KeldorAppMessagesTest, AStoredObjectThatDoesNotLoadGivesABox) {
  TKeldorAppTester T;
  // Pairs each stored object with the command that loads it. The deletions add up, as all cases
  // use one application, but each command needs only its own object.
  for (const auto& [key, command] :
       {std::pair{"AboutDialog", cmAbout}, std::pair{"GrepInput", cmOpenSearch},
        std::pair{"SaveAsDialog", cmSaveResultsAs}, std::pair{"MouseOptions", cmMouseOptions}}) {
    T.Resource->Delete(key);
    T.Terminal.Forget();
    // The command is copied into cmd because C++17 does not let a lambda capture a structured
    // binding.
    T.App->RunUntilIdle([&, cmd = command] { Message(T.App.get(), evCommand, cmd, nullptr); });
    // The box wraps the text.
    EXPECT_TRUE(T.Terminal.Showed("Can not open the Resource files")) << key;
    // The menu bar must still be in the top row once the box has gone.
    EXPECT_NE(T.Row(0).find("File"), std::string::npos) << key;
  }
}

}  // namespace

namespace {

TEST(KeldorSettingsAppTest, TogglesShowTheirStateAndAreStored) {
  TKeldorAppTester t;
  for (uint16_t command : {cmSearchAsYouType, cmRememberSearches}) {
    t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, command, nullptr); });
  }
  EXPECT_TRUE(t.App->Settings->SearchAsYouType);
  EXPECT_TRUE(t.App->Settings->RememberSearches);
  TKeldorSettings stored;
  EXPECT_EQ(LoadSettings(t.State / "keldor", stored), "");
  EXPECT_TRUE(stored.SearchAsYouType);
  EXPECT_TRUE(stored.RememberSearches);
  t.Key(kbAltO);
  t.Run();
  EXPECT_TRUE(t.Terminal.Showed("Search as you type   On"));
  EXPECT_TRUE(t.Terminal.Showed("Remember searches    On"));
}

TEST(KeldorSettingsAppTest, ABlankInTheSearchTextIsNamedOnTheStatusLine) {
  TKeldorAppTester t(100, 25);
  t.Type("struct task_struct");
  t.Run();
  EXPECT_NE(t.Row(24).find("Blanks split the text: \"struct\" is searched in \"task_struct\"; put "
                           "it in quotes to search it whole"),
            std::string::npos)
      << t.Row(24);
  // In quotes it is one word: the warning goes.
  t.Key(kbHome);
  t.Type("\"");
  t.Key(kbEnd);
  t.Type("\"");
  t.Run();
  EXPECT_EQ(t.Row(24).find("Blanks split"), std::string::npos) << t.Row(24);
}

TEST(KeldorSettingsAppTest, TheRememberedSearchAndItsListsComeBack) {
  TKeldorSettings settings;
  settings.RememberSearches = true;
  settings.HasLastSearch = true;
  settings.LastText = "spin_lock";
  settings.LastMask = "*.c *.h";
  settings.LastOptions = soSubdirectories | soIgnoreCase;
  settings.TextHistory = {"spin_lock", "kmalloc"};
  settings.MaskHistory = {"*.c *.h"};
  TKeldorAppTester t(80, 25, EncodeSettings(settings));
  EXPECT_EQ(CountedString(t.Record.SearchText), "spin_lock");
  EXPECT_EQ(CountedString(t.Record.FileMask), "*.c *.h");
  EXPECT_EQ(t.Record.OptionFlags, soSubdirectories | soIgnoreCase);
  EXPECT_EQ(HistoryCount(static_cast<uint8_t>(kSearchTextHistoryId)), 2);
  EXPECT_EQ(HistoryStr(static_cast<uint8_t>(kSearchTextHistoryId), 0), "spin_lock");
  // Down in the search text opens its list.
  t.Terminal.Forget();
  t.Key(kbDown);
  t.Key(kbEsc);
  t.Run();
  EXPECT_TRUE(t.Terminal.Showed("kmalloc"));
}

TEST(KeldorSettingsAppTest, ADamagedSettingsFileIsReadAsEmptyWithAMessage) {
  std::string noise(4096, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<char>(i * 131 + 7);
  }
  // The box comes at start; the tester's run answers it.
  TKeldorAppTester t(100, 25, noise);
  EXPECT_TRUE(t.Terminal.Showed("Settings read as empty"));
  EXPECT_FALSE(t.App->Settings->RememberSearches);
  EXPECT_EQ(CountedString(t.Record.FileMask), "*.PAS");
  // The file is left as it was until a setting changes.
  EXPECT_EQ(ReadTextFile(t.State / "keldor/settings"), noise);
}

}  // namespace

namespace {

TEST(KeldorSettingsAppTest, AHundredThousandCharacterTextKeepsTheLinesForty) {
  TKeldorAppTester t;
  t.App->Settings->SearchAsYouType = true;
  t.Type(std::string(100000, 'x') + " y");
  t.Run();
  auto* dialog = dynamic_cast<TSearchDialog*>(t.Focused());
  ASSERT_NE(dialog, nullptr);
  TSearchOptions shown{};
  dialog->GetData(&shown);
  EXPECT_EQ(CountedString(shown.SearchText), std::string(40, 'x'));
  // The keys past the limit were refused with the line's notice; the blank never got in.
  EXPECT_TRUE(t.Terminal.Showed("holds at most 40 characters"));
  EXPECT_EQ(dialog->StatusText().find("Blanks"), std::string::npos);
}

}  // namespace

namespace {

// The tester has no GREP, so a search that starts by itself says that GREP cannot be started:
// proof enough that a pause after the change started one.
TEST(KeldorSettingsAppTest, APauseAfterAnOptionChangeStartsTheSearch) {
  TKeldorAppTester t;
  t.App->Settings->SearchAsYouType = true;
  t.Type("begin");
  t.Run();
  auto* dialog = dynamic_cast<TSearchDialog*>(t.Focused());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(t.App->RunUntil([&] { return !dialog->StatusText().empty(); }, 5000));
  EXPECT_NE(dialog->StatusText().find("Cannot start"), std::string::npos) << dialog->StatusText();
  // Fixed text, then an option ticked: the refusal goes with the change and comes back with the
  // search the pause starts.
  t.Key(kbTab);
  t.Key(kbTab);
  t.Key(' ');
  t.Run();
  EXPECT_EQ(dialog->StatusText(), "");
  EXPECT_TRUE(t.App->RunUntil([&] { return !dialog->StatusText().empty(); }, 5000));
  // Nothing to search: no search, no message.
  t.Key(kbShiftTab);
  t.Key(kbShiftTab);
  t.Key(0x19);  // Ctrl-Y empties the line
  t.Run();
  t.App->RunUntil([] { return false; }, 3 * TSearchDialog::TypingPauseMs);
  EXPECT_EQ(dialog->StatusText(), "");
}

}  // namespace
