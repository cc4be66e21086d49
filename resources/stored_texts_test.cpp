// The stored string lists: "Hints", "StringTable" and "History" hold exactly the tables they are
// made of (the texts are checked there and nowhere else), every help context that the program
// links to has a hint, the messages the program reads are there, and the history lines keep the
// layout the version history dialog lists.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/core/text.h"
#include "framework/dialogs/dialog.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"
#include "resources/keldor_resources.h"
#include "resources/string_list_table.h"
#include "support/help_contexts.h"
#include "support/keldor_types.h"

namespace {

struct TListCase {
  const char* Key;
  std::span<const TStringEntry> (*Entries)();
};

const TListCase kLists[] = {
    {"Hints", HintEntries},
    {"StringTable", StringTableEntries},
    {"History", HistoryEntries},
};

// The stored dialogs whose controls link to hints, and the contexts that the program gives its
// views and menu items at run time in place of the stored ones.
const char* const kDialogKeys[] = {"AboutDialog",   "ChDirDialog",  "ColorDialog",
                                   "GrepInput",     "HistoryList",  "MouseOptions",
                                   "ReplaceDialog", "SaveAsDialog", "WindowList"};
const uint16_t kRunTimeContexts[] = {hcShortLines, hcHideHeapView, hcResultWindow, hcHelpWindow};

// The message keys that the program looks up.
const uint16_t kReadMessages[] = {24, 25, 26, 27, 28, 420};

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

// Each text lives in its table only; what is stored is that table, entry for entry.
TEST_F(StoredTexts, EveryListHoldsExactlyItsTable) {
  for (const TListCase& c : kLists) {
    SCOPED_TRACE(c.Key);
    auto list = List(c.Key);
    ASSERT_NE(list, nullptr);
    const std::span<const TStringEntry> entries = c.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(list->Count(), static_cast<int>(entries.size()));
    for (const TStringEntry& e : entries) {
      EXPECT_EQ(list->Get(e.Key), e.Text) << e.Key;
    }
  }
}

// A link to a help context without a hint would leave the status line blank: every context of
// the stored menu bar, of the status line's own definitions, of the dialogs' controls (as a
// dialog reports it: its own context plus the control's) and of the run-time views has one.
TEST_F(StoredTexts, EveryLinkedHelpContextHasAHint) {
  auto hints = List("Hints");
  ASSERT_NE(hints, nullptr);
  std::vector<std::pair<std::string, uint16_t>> links;

  TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
  std::unique_ptr<TMenuBar> bar(file.GetAs<TMenuBar>("MenuBar"));
  ASSERT_NE(bar, nullptr);
  for (const TMenuItem* title = bar->Menu->Items; title != nullptr; title = title->Next) {
    links.emplace_back(title->Name, title->HelpCtx);
    for (const TMenuItem* item = title->SubMenu->Items; item != nullptr; item = item->Next) {
      if (!item->IsSeparator()) {
        links.emplace_back(item->Name, item->HelpCtx);
      }
    }
  }
  for (const char* key : kDialogKeys) {
    std::unique_ptr<TDialog> dialog(file.GetAs<TDialog>(key));
    ASSERT_NE(dialog, nullptr) << key;
    dialog->ForEach([&](TView* v) {
      if (v->HelpCtx != 0) {
        links.emplace_back(key, static_cast<uint16_t>(dialog->HelpCtx + v->HelpCtx));
      }
    });
  }
  for (uint16_t context : kRunTimeContexts) {
    links.emplace_back("run time", context);
  }
  ASSERT_GT(links.size(), 50u);
  for (const auto& [where, context] : links) {
    EXPECT_FALSE(hints->Get(context).empty()) << where << " links to " << context;
  }
}

TEST_F(StoredTexts, StringTableHoldsEveryMessageTheProgramReads) {
  auto table = List("StringTable");
  ASSERT_NE(table, nullptr);
  for (uint16_t key : kReadMessages) {
    EXPECT_FALSE(table->Get(key).empty()) << key;
  }
}

// " dd.mm.yy │ description padded to one column │ version", no wider than the list shows. Key 1
// is the line the program first shipped with, word for word (misspelling and all); every later
// line carries this port's one version number, which is not that line's.
TEST_F(StoredTexts, HistoryLinesKeepTheVersionLayout) {
  auto history = List("History");
  ASSERT_NE(history, nullptr);
  ASSERT_GT(history->Count(), 1);
  EXPECT_EQ(history->Get(1), " 07.08.92 │ Inital version                                │ 1.00");
  std::size_t secondBar = std::string::npos;
  std::string portVersion;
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
    const std::string version = line.substr(bar + 5);
    if (key == 1) {
      continue;
    }
    EXPECT_NE(version, "1.00");
    if (portVersion.empty()) {
      portVersion = version;
    }
    EXPECT_EQ(version, portVersion);
  }
  EXPECT_FALSE(portVersion.empty());
}

}  // namespace
