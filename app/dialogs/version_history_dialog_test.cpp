// The version history dialog: the stored history lines in key order, gaps and keys outside
// 1..200 skipped, long lines cut to 80 characters, and Enter not closing it while Esc and O~K~ do.
#include "app/dialogs/version_history_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/testing/keldor_app_tester.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/string_list.h"
#include "support/keldor_commands.h"

namespace {

class VersionHistoryTest : public ::testing::Test {
 public:
  // gtest builds a new fixture for each test, so no test sees the windows, queued keys or recorded
  // screen of another.
  TKeldorAppTester T;
};

TEST_F(VersionHistoryTest, ShowsTheStoredHistoryWithTheFirstLineHighlighted) {
  std::unique_ptr<TStreamable> stored(T.Resource->Get("History"));
  auto* history = dynamic_cast<TStringList*>(stored.get());
  ASSERT_NE(history, nullptr);
  std::unique_ptr<TVersionHistoryDialog> dialog(TVersionHistoryDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  TVersionHistoryBox& list = *dialog->ListBox;
  // The counts agree only while every stored line is nonempty and keyed from 1 to 200, because
  // Fill leaves out the others.
  EXPECT_EQ(list.Range, history->Count());
  EXPECT_EQ(list.GetText(0, 255), history->Get(1));
  EXPECT_EQ(list.Focused, 0);
  EXPECT_EQ(dialog->Current, &list);
  // One past the last item: GetText answers a null entry with an empty string instead of
  // dereferencing it.
  EXPECT_EQ(list.GetText(list.Range, 255), "");
}

TEST_F(VersionHistoryTest, KeysInOrderGapsSkippedAndLongLinesCut) {
  TStrListMaker history;
  // The prefix is 12 characters in 14 bytes, so the cut to 80 characters keeps 68 of the 100 x's
  // and ends after 82 bytes.
  const std::string longLine = " 01.01.93 │ " + std::string(100, 'x');
  history.Put(5, "five");
  history.Put(1, "one");
  history.Put(2, longLine);
  history.Put(3, "");
  history.Put(0, "zero");
  history.Put(201, "beyond");
  history.Put(200, "last");
  std::unique_ptr<TVersionHistoryDialog> dialog(TVersionHistoryDialog::Create(*T.Resource));
  ASSERT_NE(dialog, nullptr);
  TVersionHistoryBox& list = *dialog->ListBox;
  // Create has already filled the box from the real resource; this second Fill replaces that list.
  // The entries hold their own strings, so none of them points into the local history.
  list.Fill(&history);
  // Seven keys went in and four lines come out: 0 and 201 lie outside the loop's range, and the
  // empty text at 3 looks to Fill just like a missing key.
  ASSERT_EQ(list.Range, 4);
  EXPECT_EQ(list.GetText(0, 255), "one");
  // 80 characters, the bar counted as one although it takes three bytes.
  EXPECT_EQ(list.GetText(1, 255), longLine.substr(0, 80 + 2));
  EXPECT_EQ(list.GetText(2, 255), "five");
  EXPECT_EQ(list.GetText(3, 255), "last");
  // A null history still installs a new, empty collection, so the four lines are dropped rather
  // than left standing.
  list.Fill(nullptr);
  EXPECT_EQ(list.Range, 0);
}

TEST_F(VersionHistoryTest, EnterDoesNotCloseItButOkAndEscDo) {
  struct TCase {
    const char* Name;
    std::initializer_list<uint16_t> Keys;
    uint16_t Ended;
  };
  // A dialog that runs out of keys gets Esc (cmCancel).
  const TCase cases[] = {
      {"Enter, then nothing", {kbEnter}, cmCancel},
      {"Enter, then O~K~", {kbEnter, kbAltK}, cmOK},
      {"Esc", {kbEsc, kbAltK}, cmCancel},
  };
  // The first case is what shows that Enter leaves the dialog open: had it pressed O~K~, the
  // result would be cmOK, as in the second. In the third, Alt-K is queued behind Esc, so cmCancel
  // shows that Esc alone ended it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    uint16_t ended = 0;
    T.App->RunUntilIdle([&] {
      // The keys must be queued before ExecView, which returns only once the dialog has ended.
      for (uint16_t key : c.Keys) {
        T.Key(key);
      }
      TVersionHistoryDialog* dialog = TVersionHistoryDialog::Create(*T.Resource);
      // A failed assertion leaves just the lambda, not the test; ended then keeps its 0.
      ASSERT_NE(dialog, nullptr);
      ended = T.App->ExecView(dialog);
      delete dialog;
    });
    EXPECT_EQ(ended, c.Ended);
  }
}

TEST_F(VersionHistoryTest, OpensFromItsCommandAndWithoutStoredHistoryStaysUsable) {
  T.Terminal.Forget();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmVersionHistory, nullptr); });
  EXPECT_TRUE(T.Terminal.Showed("History-List over enhancements and bug-fixes"));
  EXPECT_TRUE(T.Terminal.Showed("Inital version"));

  // This resource holds the form but no "History", so Create hands Fill a null list and still
  // returns a dialog.
  TResourceFile partial(new TMemoryStream());
  std::unique_ptr<TStreamable> form(T.Resource->Get("HistoryList"));
  partial.Put(form.get(), "HistoryList");
  std::unique_ptr<TVersionHistoryDialog> dialog(TVersionHistoryDialog::Create(partial));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ListBox->Range, 0);

  TResourceFile empty(new TMemoryStream());
  EXPECT_EQ(TVersionHistoryDialog::Create(empty), nullptr);
}

}  // namespace
