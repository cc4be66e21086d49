// The stored string lists: "Hints" holds exactly the 166 keys of the hint list with the texts
// that the program's menus and dialogs show, "StringTable" the message texts, and "History"
// version lines in the layout the version history dialog lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/text.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"
#include "resources/keldor_resources.h"
#include "support/keldor_types.h"

namespace {

struct TText {
  uint16_t Key;
  const char* Text;
};

const TText kShownHints[] = {
    {10015, "Show version and copyright information"},
    {10017, "Close all windows on the desktop, clear history lists"},
    {10018, "System commands"},
    {10019, "File management commands (Open, New, Save, etc.)"},
    {10025, "Set defaults for mouse, desktop, etc."},
    {10026, "Open, arrange, and list windows"},
    {10027, "Get online help"},
    {10028, "Locate and open a file in an Edit window"},
    {10031, "Save the current file under a different name, directory, or drive"},
    {10033, "Choose a new default directory"},
    {10036, "Temporarily exit to DOS"},
    {10037, "Exit the Keldor"},
    {10075, "Specify environment settings"},
    {10076, "Save all the settings you've made in the Options menu"},
    {10077, "Load options file previously created with Save Options"},
    {10080, "Specify mouse settings"},
    {10083, "Change the size or position of the active window"},
    {10085, "Arrange windows on desktop by tiling"},
    {10086, "Arrange windows on desktop by cascading"},
    {10087, "Make the next window active"},
    {10088, "Make the previous window active"},
    {10089, "Close the active window"},
    {10095, "Show a list of all open windows"},
    {10096, "Show table of contents for online Help"},
    {10097, "Show index for online Help"},
    {10099, "Redisplay the last-viewed online Help screen"},
    {10100, "How to use online Help"},
    {10101, "Accept the settings in this dialog box"},
    {10102, "Close the dialog box without making any changes"},
    {10105, "Welcome to The Keldor. Press Enter to close dialog"},
    {10120, "Enter drive and/or directory path"},
    {10121, "Use cursor keys to navigate through directory tree"},
    {10122, "Change to the specified directory"},
    {10123, "Return to the original directory"},
    {10124, "View a help screen about this dialog box"},
    {10214, "Use a display of 25 lines by 80 columns"},
    {10215, "Display 43 lines by 80 columns (EGA) or 50 lines by 80 columns (VGA)"},
    {10240, "Make the active mouse button the rightmost one, not the leftmost"},
    {10241, "Adjust the double-click speed of your mouse"},
    {10255, "Use cursor keys to select an IDE group and customize its colors"},
    {10256, "Use cursor keys to select an item and customize its colors"},
    {10257, "Use cursor keys to change foreground color of selected item"},
    {10258, "Use cursor keys to change background color of selected item"},
    {10259, "Select low intensity text on a monochrome system"},
    {10270, "Use cursor keys to examine windows in window list"},
    {10271, "Remove the selected entry from the window list"},
    {10272, "View a help screen about this dialog box"},
    {10311, "Display a list of changes and bug-fixes of the programm"},
    {10317, "Use cursor keys to scroll to the history"},
    {10318, "Use this button to close the dialog"},
    {10330, "Display a heap-view at the left-bottom corner of the screen"},
    {10331, "Hide the heap-view at the left-botton corner of the screen"},
};

// The keys whose texts are free, as single keys and inclusive ranges.
const std::pair<uint16_t, uint16_t> kFreeHintKeys[] = {
    {10016, 10016}, {10020, 10020}, {10023, 10023}, {10029, 10030}, {10035, 10035}, {10039, 10041},
    {10044, 10044}, {10078, 10079}, {10081, 10082}, {10084, 10084}, {10098, 10098}, {10103, 10104},
    {10106, 10119}, {10125, 10130}, {10148, 10152}, {10213, 10213}, {10216, 10239}, {10242, 10254},
    {10260, 10269}, {10273, 10273}, {10300, 10303}, {10306, 10307}, {10310, 10310}, {10312, 10316},
    {10319, 10323}, {10325, 10329},
};

const TText kStringTable[] = {
    {12, "Name:"},
    {13, " Loading %s"},
    {14, " Saving %s"},
    {15, " Packing %s"},
    {16, "Stream Register Error for %5d !"},
    {17, "%s has been modified ! Save ?"},
    {24, "Writing desk top file"},
    {25, "Reading desk top file"},
    {26, "Could not create %s !"},
    {27, "Error reading desktop file !"},
    {28, "Could not open desktop file"},
    {29, "This name already exists !"},
    {31, "Cannot find file (%s)."},
    {420, "Could not open the result file"},
};

class StoredTexts : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }

  std::unique_ptr<TStringList> List(const char* key) {
    TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
    std::unique_ptr<TStreamable> object(file.Get(key));
    auto* list = dynamic_cast<TStringList*>(object.get());
    if (list != nullptr) {
      object.release();
    }
    return std::unique_ptr<TStringList>(list);
  }
};

TEST_F(StoredTexts, HintsHoldEveryKeyAndTheShownTextsExactly) {
  auto hints = List("Hints");
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->Count(), 166);
  for (const TText& t : kShownHints) {
    EXPECT_EQ(hints->Get(t.Key), t.Text) << t.Key;
  }
  int freeKeys = 0;
  for (auto [from, to] : kFreeHintKeys) {
    for (int key = from; key <= to; ++key, ++freeKeys) {
      EXPECT_FALSE(hints->Get(static_cast<uint16_t>(key)).empty()) << key;
    }
  }
  EXPECT_EQ(freeKeys + static_cast<int>(std::size(kShownHints)), 166);
  EXPECT_FALSE(hints->Contains(10014));
  EXPECT_FALSE(hints->Contains(10332));
}

TEST_F(StoredTexts, StringTableHoldsTheMessages) {
  auto table = List("StringTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Count(), static_cast<int>(std::size(kStringTable)));
  for (const TText& t : kStringTable) {
    EXPECT_EQ(table->Get(t.Key), t.Text) << t.Key;
  }
}

// " dd.mm.yy │ description padded to one column │ version", no wider than the list shows.
TEST_F(StoredTexts, HistoryLinesKeepTheVersionLayout) {
  auto history = List("History");
  ASSERT_NE(history, nullptr);
  ASSERT_GT(history->Count(), 0);
  EXPECT_TRUE(history->Contains(1));
  std::size_t secondBar = std::string::npos;
  for (int key = 1; key <= 200; ++key) {
    const std::string line = history->Get(static_cast<uint16_t>(key));
    if (line.empty()) {
      continue;
    }
    SCOPED_TRACE(line);
    EXPECT_LE(TextWidth(line), 80);
    ASSERT_GT(line.size(), 12u);
    EXPECT_EQ(line[0], ' ');
    EXPECT_EQ(line.substr(9, 5), " │ ");
    const std::size_t bar = line.find(" │ ", 14);
    ASSERT_NE(bar, std::string::npos);
    if (secondBar == std::string::npos) {
      secondBar = bar;
    }
    EXPECT_EQ(bar, secondBar) << "descriptions are padded to one column";
    EXPECT_EQ(line.substr(bar + 5), "1.00");
  }
}

}  // namespace
