// The F1 help: the help text's topics, a topic for every help context that the stored menus,
// dialogs and status line or support/help_contexts.h use, and the help window in the running
// application (F1 over the search dialog and over an open menu, the contents, Enter, Alt-F1, Esc).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "app/help/help_service.h"
#include "app/help/help_topics.h"
#include "app/help/help_window.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/dialogs/dialog.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"
#include "support/stored_commands.h"

namespace {

TEST(HelpTopicsTest, HeadingsSplitTheTextIntoTopics) {
  std::string error;
  auto topics = THelpTopics::Parse(
      {"# a comment", "", "@ 7 12 Second", "text one", "", "  two", "", "@ 3 a first topic", "x"},
      error);
  ASSERT_NE(topics, nullptr) << error;
  ASSERT_EQ(topics->Contents().size(), 2u);
  EXPECT_EQ(topics->ForContext(12)->Title, "Second");
  EXPECT_EQ(topics->ForContext(7)->Lines, (std::vector<std::string>{"text one", "", "  two"}));
  EXPECT_EQ(topics->ForContext(3)->Title, "a first topic");
  EXPECT_EQ(topics->ForContext(4), nullptr);
  // The index goes by title, ignoring case.
  EXPECT_EQ(topics->Index()[0]->Title, "a first topic");
}

TEST(HelpTopicsTest, MalformedTextIsRefusedWithItsLine) {
  const struct {
    std::vector<std::string> Lines;
    std::string Error;
  } cases[] = {
      {{"@ Title only"}, "line 1: a heading needs help contexts and a title"},
      {{"@ 5"}, "line 1: a heading needs help contexts and a title"},
      {{"@ 5 One", "@ 6 5 Two"}, "line 2: help context 5 has a topic already"},
      {{"@ 70000 Big"}, "line 1: a help context above 65535"},
      {{"stray", "@ 5 One"}, "line 1: text before the first heading"},
      {{"# only a comment"}, "no topic"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(THelpTopics::Parse(c.Lines, error), nullptr) << c.Error;
    EXPECT_EQ(error, c.Error);
  }
}

// The program's resource, every object of it, in memory.
class StoredHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResourceTypes();
    Resource = std::make_unique<TResourceFile>(new TMemoryStream());
    std::string failed;
    ASSERT_TRUE(WriteKeldorResources(*Resource, failed)) << failed;
    std::string error;
    Topics = THelpTopics::Parse(StoredHelpLines(*Resource), error);
    ASSERT_NE(Topics, nullptr) << error;
  }

  void AddMenu(const TMenu* menu) {
    for (const TMenuItem* item = menu != nullptr ? menu->Items : nullptr; item != nullptr;
         item = item->Next) {
      if (!item->IsSeparator()) {
        Used.insert(item->HelpCtx);
      }
      if (item->IsSubMenu()) {
        AddMenu(item->SubMenu);
      }
    }
  }

  void AddView(TView* view) {
    Used.insert(view->HelpCtx);
    if (auto* group = dynamic_cast<TGroup*>(view)) {
      group->ForEach([&](TView* sub) { AddView(sub); });
    }
  }

  std::unique_ptr<TResourceFile> Resource;
  std::unique_ptr<THelpTopics> Topics;
  std::set<uint16_t> Used;
};

TEST_F(StoredHelpTest, EveryHelpContextInUseHasATopic) {
  for (const TResourceEntry& entry : KeldorResources()) {
    std::unique_ptr<TStreamable> object(Resource->Get(entry.Key));
    ASSERT_NE(object, nullptr) << entry.Key;
    if (auto* bar = dynamic_cast<TMenuView*>(object.get())) {
      AddMenu(bar->Menu);
    } else if (auto* line = dynamic_cast<TStatusLine*>(object.get())) {
      for (const TStatusDef* def = line->Defs; def != nullptr; def = def->Next) {
        if (def->Min == def->Max) {
          Used.insert(def->Min);
        }
      }
    } else if (auto* view = dynamic_cast<TView*>(object.get())) {
      AddView(view);
    }
  }
  // The named contexts, as the header lists them: views made in code carry these.
  std::ifstream header(KELDOR_SOURCE_DIR "/support/help_contexts.h");
  ASSERT_TRUE(header.good());
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  const std::regex named(R"(\b(hc[A-Za-z]+) = (\d+),)");
  int names = 0;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), named);
       it != std::sregex_iterator(); ++it) {
    Used.insert(static_cast<uint16_t>(std::stoi((*it)[2])));
    ++names;
  }
  EXPECT_GT(names, 40);
  // The About dialog reports its own context plus its button's: hcAboutOK is what F1 asks for.
  Used.erase(hcAboutDialog);
  Used.erase(hcAboutOK - hcAboutDialog);
  Used.insert(hcNoContext);
  std::string missing;
  for (uint16_t context : Used) {
    if (Topics->ForContext(context) == nullptr) {
      missing += ' ';
      missing += std::to_string(context);
    }
  }
  EXPECT_EQ(missing, "") << "help contexts without a topic";
}

TEST_F(StoredHelpTest, TopicsFitTheWindowAndSayWhatToDo) {
  for (const THelpTopic& topic : Topics->Contents()) {
    EXPECT_FALSE(topic.Lines.empty()) << topic.Title;
    for (const std::string& line : topic.Lines) {
      EXPECT_LE(TextWidth(line), 76) << topic.Title << ": " << line;
    }
  }
}

class HelpWindowTest : public ::testing::Test {
 protected:
  // The title the help window's frame shows for the topic of CONTEXT.
  std::string TitleOf(uint16_t context) const {
    const THelpTopic* topic = T.App->Help->Topics()->ForContext(context);
    return topic != nullptr ? "Help: " + topic->Title : "no topic";
  }

  TKeldorAppTester T;
};

// Keys queued before a run reach the help window's own loop in turn; when they are used up the
// window gets Esc, which closes it.
TEST_F(HelpWindowTest, F1HelpsOnTheFocusedControlAndEscCloses) {
  T.Terminal.Forget();
  T.Key(kbF1);
  T.Run();
  EXPECT_EQ(T.App->Help->Running(), nullptr);
  ASSERT_NE(T.App->Help->Topics(), nullptr);
  // The search dialog has the focus, on its search text: the dialog and its controls carry no
  // context of their own, so the dialog tells the topic of its focused control.
  const THelpTopic* topic = T.App->Help->Topics()->ForContext(hcSearchText);
  ASSERT_NE(topic, nullptr);
  EXPECT_TRUE(T.Terminal.Showed(TitleOf(hcSearchText)));
  EXPECT_TRUE(T.Terminal.Showed(topic->Lines.front()));
  EXPECT_EQ(T.Terminal.Text().find("Help:"), std::string::npos);
  // The dialog is where it was, still focused.
  EXPECT_NE(dynamic_cast<TDialog*>(T.Focused()), nullptr);
}

// Each control of the search dialog, reached with Tab, has its own topic; the stored contexts
// stay 0, so the hint line shows none.
TEST_F(HelpWindowTest, F1OnEachSearchDialogControlShowsItsTopic) {
  const uint16_t kTabOrder[] = {hcSearchText,     hcFileMasks,         hcSearchOptions,
                                hcWordCharacters, hcStartButton,       hcDirectoryButton,
                                hcAbout,          hcCloseSearchDialog, hcSearchText};
  for (const uint16_t context : kTabOrder) {
    SCOPED_TRACE(context);
    T.Terminal.Forget();
    T.Key(kbF1);
    T.Run();
    EXPECT_TRUE(T.Terminal.Showed(TitleOf(context)));
    EXPECT_EQ(T.App->GetHelpCtx(), hcNoContext);
    T.Key(kbTab);
    T.Run();
  }
}

TEST_F(HelpWindowTest, F1InAnOpenMenuHelpsOnItsHighlightedEntry) {
  T.Terminal.Forget();
  T.Key(kbF10);
  T.Key(kbF1);
  T.Run();
  EXPECT_TRUE(T.Terminal.Showed(TitleOf(hcSystemMenu)));
}

TEST_F(HelpWindowTest, ContentsIndexAndHelpOnHelp) {
  T.Terminal.Forget();
  T.Key(kbDown);
  T.Key(kbEnter);
  T.Key(kbShiftF1);
  T.Key(kbF1);
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmHelpContents, nullptr); });
  const THelpTopics* topics = T.App->Help->Topics();
  ASSERT_NE(topics, nullptr);
  EXPECT_TRUE(T.Terminal.Showed("Help: Contents"));
  // Down and Enter open the second topic of the contents.
  EXPECT_TRUE(T.Terminal.Showed("Help: " + topics->Contents()[1].Title));
  EXPECT_TRUE(T.Terminal.Showed("Help: Index"));
  EXPECT_TRUE(T.Terminal.Showed(TitleOf(hcHelpWindow)));
  // Help|Previous Topic brings the last topic back.
  T.Terminal.Forget();
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmHelpPreviousTopic, nullptr); });
  EXPECT_TRUE(T.Terminal.Showed(TitleOf(hcHelpWindow)));
}

TEST_F(HelpWindowTest, AltF1GoesBackAndTheListScrolls) {
  const THelpTopics& topics = *[&] {
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmHelpIndex, nullptr); });
    return T.App->Help->Topics();
  }();
  const std::vector<const THelpTopic*> index = topics.Index();
  ASSERT_GT(index.size(), 30u) << "the list should not fit the window";
  T.Terminal.Forget();
  T.Key(kbEnd);
  T.Key(kbEnter);
  T.Key(kbAltF1);
  T.Key(kbHome);
  T.Key(kbEnter);
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmHelpIndex, nullptr); });
  EXPECT_TRUE(T.Terminal.Showed("Help: " + index.back()->Title));
  EXPECT_TRUE(T.Terminal.Showed("  " + index.back()->Title));
  EXPECT_TRUE(T.Terminal.Showed("Help: " + index.front()->Title));
}

}  // namespace
