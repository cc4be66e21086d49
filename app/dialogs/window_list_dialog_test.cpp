// The window list on the application with the real resource: what it lists and highlights,
// OK, Enter, the "Help" button and a double click bringing a window forward, and Delete (button
// or Del key, from any control) closing windows while the dialog stays open.
#include "app/dialogs/window_list_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/search_dialog.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/controls/button.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"
#include "support/keldor_commands.h"

namespace {

class WindowListTest : public ::testing::Test {
 public:
  TResultWindow* AddResultWindow() {
    const std::string path = Dir / ("result" + std::to_string(++Files));
    WriteTextFile(path, "found line\r\n");
    TResultWindow* w = nullptr;
    T.App->RunUntilIdle([&] {
      w = static_cast<TResultWindow*>(
          T.App->InsertWindow(new TResultWindow(path, "KELDOR.$$$", T.Search.NextResultNumber++)));
    });
    return w;
  }
  TSearchDialog* SearchDialog() const {
    return dynamic_cast<TSearchDialog*>(TProgram::DeskTop->FirstThat(
        [](TView* v) { return dynamic_cast<TSearchDialog*>(v) != nullptr; }));
  }
  int WindowCount() const {
    int count = 0;
    TProgram::DeskTop->ForEach(
        [&count](TView* v) { count += dynamic_cast<TWindow*>(v) != nullptr ? 1 : 0; });
    return count;
  }
  // Runs the window list from the menu's Alt-0 with the keys KEYS queued behind it; a dialog
  // still open when they run out gets Esc.
  void RunWindowList(std::initializer_list<uint16_t> keys) {
    T.Key(kbAlt0);
    for (uint16_t key : keys) {
      T.Key(key);
    }
    T.Run();
  }

  TScratchDirectory Dir;
  TKeldorAppTester T;
  int Files = 0;
};

TEST_F(WindowListTest, ListsTheDesktopWindowsFrontMostFirstAndHighlightsTheSecond) {
  AddResultWindow();
  std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  TWindowListBox& list = *dialog->ListBox;
  // Neither the background nor the heap view, menu bar or status line is listed.
  ASSERT_EQ(list.Range, 2);
  // The title alone: result windows, all titled alike, are told apart by their order.
  EXPECT_EQ(list.GetText(0, 255), "KELDOR.$$$");
  EXPECT_EQ(list.GetText(1, 255), SearchDialog()->Title);
  EXPECT_EQ(list.Focused, 1);
  EXPECT_EQ(dialog->Current, &list);
}

TEST_F(WindowListTest, ResultWindowsShowTheirSearchTextAndTheDialogWidensForIt) {
  TResultSearch search;
  search.Known = true;
  search.Text = "uint64_t";
  AddResultWindow()->Interior->SetSearch(search);
  std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ListBox->GetText(0, 255), "KELDOR.$$$  uint64_t");
  // Short entries keep the stored size.
  EXPECT_EQ(dialog->Size.X, 51);
  EXPECT_EQ(dialog->ListBox->Size.X, 32);
  dialog.reset();

  search.Text = std::string(40, 'x');
  AddResultWindow()->Interior->SetSearch(search);
  dialog.reset(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  TWindowListBox& list = *dialog->ListBox;
  // "KELDOR.$$$  " and 40 characters, a blank on each side.
  EXPECT_EQ(list.Size.X, 12 + 40 + 2);
  EXPECT_EQ(dialog->Size.X, 51 + 54 - 32 > 80 ? 80 : 51 + 54 - 32);
  // The buttons and the scroll bar moved along; nothing sticks out of the dialog.
  dialog->ForEach([&](TView* v) {
    EXPECT_LE(v->Origin.X + v->Size.X, dialog->Size.X);
    if (v != &list && v->Origin.Y >= 3 && v->Origin.X > 3) {
      EXPECT_GE(v->Origin.X, list.Origin.X + list.Size.X);
    }
  });
}

TEST_F(WindowListTest, EnterOkHelpAndDoubleClickBringTheHighlightedWindowForward) {
  // Centred in the 80 by 25 application.
  const TPoint origin{(80 - 51) / 2, (25 - 16) / 2};
  struct TCase {
    const char* Name;
    void (*Push)(TRecordingTerminal&, TPoint origin);
  };
  const TCase cases[] = {
      {"Enter", [](TRecordingTerminal& t, TPoint) { t.PushKey(kbEnter); }},
      {"OK hot key", [](TRecordingTerminal& t, TPoint) { t.PushKey(kbAltK); }},
      {"button titled Help",
       [](TRecordingTerminal& t, TPoint o) {
         t.PushClick({o.X + 40, o.Y + 12});
       }},
      {"double click on the second line",
       [](TRecordingTerminal& t, TPoint o) {
         t.PushClick({o.X + 5, o.Y + 4});
         t.PushDoubleClick({o.X + 5, o.Y + 4});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    T.App->RunUntilIdle([&] { T.App->ClearDesktop(); });
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmOpenSearch, nullptr); });
    AddResultWindow();
    ASSERT_NE(T.Focused(), SearchDialog());
    T.Terminal.Forget();
    T.Key(kbAlt0);
    c.Push(T.Terminal, origin);
    T.Run();
    EXPECT_TRUE(T.Terminal.Showed("Window List"));
    EXPECT_EQ(T.Focused(), SearchDialog());
    EXPECT_EQ(TProgram::DeskTop->First(), SearchDialog());
    EXPECT_EQ(WindowCount(), 2);
  }
}

TEST_F(WindowListTest, HelpButtonCarriesTheCommandOfOk) {
  std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  auto* help = dynamic_cast<TButton*>(dialog->FirstThat([](TView* v) {
    auto* b = dynamic_cast<TButton*>(v);
    return b != nullptr && b->Title == "Help";
  }));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Command, cmOK);
}

TEST_F(WindowListTest, SingleWindowIsHighlightedAndOkChangesNothing) {
  TSearchDialog* search = SearchDialog();
  {
    std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ListBox->Range, 1);
    EXPECT_EQ(dialog->ListBox->Focused, 0);
  }
  RunWindowList({kbEnter});
  EXPECT_EQ(SearchDialog(), search);
  EXPECT_EQ(T.Focused(), search);
}

TEST_F(WindowListTest, EmptyDesktopListsNothingAndOkAndDeleteDoNothing) {
  T.App->RunUntilIdle([&] { T.App->ClearDesktop(); });
  std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ListBox->Range, 0);
  EXPECT_EQ(dialog->ListBox->FocusedWindow(), nullptr);
  RunWindowList({kbDel, kbEnter});
  EXPECT_EQ(WindowCount(), 0);
}

TEST_F(WindowListTest, DeletingTheLastEntryMovesTheHighlightToTheNewLast) {
  AddResultWindow();
  AddResultWindow();
  std::unique_ptr<TWindowListDialog> dialog(TWindowListDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  TWindowListBox& list = *dialog->ListBox;
  ASSERT_EQ(list.Range, 3);
  list.FocusItemNum(2);
  const int expected[][2] = {{2, 1}, {1, 0}};
  for (const auto& [range, focused] : expected) {
    TEvent del = TEvent::Key(kbDel);
    dialog->HandleEvent(del);
    EXPECT_EQ(del.What, evNothing);
    EXPECT_EQ(list.Range, range);
    EXPECT_EQ(list.Focused, focused);
    EXPECT_EQ(WindowCount(), range);
  }
  // The search dialog was the back-most and is gone; the front-most result window stays.
  EXPECT_EQ(SearchDialog(), nullptr);
}

TEST_F(WindowListTest, DeleteClosesWindowsWhileTheDialogStaysOpen) {
  AddResultWindow();
  AddResultWindow();
  struct TCase {
    const char* Name;
    std::initializer_list<uint16_t> Keys;
    int WindowsLeft;
  };
  // Focus order from the list: Tab reaches a button.
  const TCase cases[] = {
      {"Del twice on the list", {kbDel, kbDel}, 1},
      {"Del with a button focused", {kbTab, kbDel}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    uint16_t ended = 0;
    T.App->RunUntilIdle([&] {
      for (uint16_t key : c.Keys) {
        T.Key(key);
      }
      // Only a dialog still open after the Dels can take the OK that follows them.
      T.Key(kbAltK);
      TWindowListDialog* dialog = TWindowListDialog::Create(*T.Resource);
      ASSERT_NE(dialog, nullptr);
      ended = T.App->ExecView(dialog);
      delete dialog;
    });
    EXPECT_EQ(ended, cmOK);
    EXPECT_EQ(WindowCount(), c.WindowsLeft);
  }
}

TEST_F(WindowListTest, NoDialogWithoutItsStoredForm) {
  TResourceFile empty(new TMemoryStream());
  EXPECT_EQ(TWindowListDialog::Create(empty), nullptr);
}

}  // namespace
