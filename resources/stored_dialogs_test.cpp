// Every stored dialog of the resource against its layout as the program's dialogs are designed:
// the dialog's type, bounds, title, flags and focused control, and for each subview in stored
// order (front-most first) its type, bounds, text, command, help context, default flag, link
// (the 1-based row of a label's control or a list's scroll bar), input limit and visibility. The
// table is written from the layouts, not from the declarations, so a wrong declaration shows up
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/static_text.h"
#include "framework/controls/text_layout.h"
#include "framework/core/draw_buffer.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/file_list.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/frame.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "resources/keldor_resources.h"
#include "support/keldor_types.h"
#include "support/mouse_options.h"

namespace {

// Holds the expected layouts as data and reads the stored dialogs back to compare them, pairing
// row i of a layout with dialog->At(i). TextOf and LinkOf reduce the different view classes to one
// text and one linked view, so that a single loop can check all subviews. Further tests go beyond
// the table: the centring marks in the About texts, the byte record exchanged with the search
// dialog, and the wiring of the mouse dialog. Each test opens the resource file anew and owns the
// object it reads; the suite setup must have registered the stream types before that.
enum class TMatch { Exact, Contains, Lacks };

// A cell left as {} is still a check: it demands that TextOf returns an empty string, as for a
// frame or an input line stored without data.
struct TTextCheck {
  const char* Text = "";
  TMatch Match = TMatch::Exact;
};

// Rows are filled by position, so a new field belongs at the end with a default, or each row after
// it shifts. Some fields count for one kind of view only: Command and Default are compared for
// buttons, MaxLen for input lines. A value put there for another kind goes unnoticed.
struct TSubviewRow {
  const std::type_info* Type;
  int X, Y, W, H;
  TTextCheck Text;
  uint16_t Command = 0;
  uint16_t HelpCtx = 0;
  bool Default = false;
  // Row numbers start at 1 so that 0 can mean no link. In WindowList the label in row 5 has 7, the
  // list, and that list has 6, its bar.
  int Link = 0;
  std::size_t MaxLen = 0;
  // Set for the mono selector of the colour dialog and its label, which lie over the area of the
  // foreground selector: 44,3 with size 15x5 against 45,3 with size 12x4.
  bool Hidden = false;
};

// X, Y, W and H are position and size, not two corners. Subviews of a dialog count theirs from the
// dialog's own corner, which is why each frame starts at 0,0 and has the dialog's size.
struct TDialogRow {
  const char* Key;
  const std::type_info* Type;
  int X, Y, W, H;
  const char* Title;
  bool Centered;
  uint16_t HelpCtx;
  int Focus;  // 1-based row of the focused subview
  std::vector<TSubviewRow> Subviews;
};

// Short names that keep the table readable. A type_info cannot be copied, so these are references,
// and &Button in a row is the address of the real object.
const std::type_info& Button = typeid(TButton);
const std::type_info& Label = typeid(TLabel);
const std::type_info& Static = typeid(TStaticText);
const std::type_info& Input = typeid(TInputLine);
const std::type_info& Bar = typeid(TScrollBar);
const std::type_info& List = typeid(TListViewer);
const std::type_info& Frame = typeid(TFrame);

const std::vector<TDialogRow>& Layouts() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. Inserting or moving a subview row means renumbering the Link and Focus values of that
  // dialog that point at or past it.
  static const std::vector<TDialogRow> rows = {
      {"AboutDialog",
       &typeid(TDialog),
       0,
       0,
       42,
       15,
       "About the program ",
       true,
       10000,
       2,
       {
           {&Static, 3, 9, 36, 2, {"\x03", TMatch::Contains}},  // centred
           {&Button, 16, 12, 10, 2, {"O~K~"}, 10, 105, true},
           {&Static, 1, 4, 40, 1, {"\x03Version 1.00"}},
           {&Static, 1, 2, 40, 1, {"\x03The Keldor"}},
           {&Static, 1, 6, 40, 3, {"(c)", TMatch::Contains}},
           {&Static, 1, 6, 40, 3, {"(c)", TMatch::Lacks}},
           {&Frame, 0, 0, 42, 15, {}},
       }},
      {"GrepInput",
       &typeid(TDialog),
       6,
       3,
       59,
       17,
       "Keldor",
       false,
       0,
       12,
       {
           {&Button, 46, 14, 10, 2, {"~C~ancel"}, 11},
           {&Button, 36, 14, 10, 2, {"~A~bout"}, 101},
           {&Button, 22, 14, 13, 2, {"~D~irectory"}, 804},
           {&Button, 12, 14, 9, 2, {"~S~tart"}, 200, 0, true},
           {&Label, 35, 12, 4, 1, {"Set"}, 0, 0, false, 6},
           {&Input, 39, 12, 17, 1, {}, 0, 0, false, 0, 20},
           {&Label, 2, 6, 8, 1, {"~O~ptions"}, 0, 0, false, 8},
           {&typeid(TCheckBoxes),
            3,
            7,
            53,
            6,
            {"regular expression search|match count only|Non-matching lines only|"
             "search subdirectories|Update default options|UNIX output format|"
             "File names only|Line numbers|Ignore Case|Verbose |Word Search "}},
           {&Label, 2, 4, 8, 1, {"~F~ile(s)"}, 0, 0, false, 10},
           {&Input, 11, 4, 45, 1, {}, 0, 0, false, 0, 128},
           {&Label, 2, 2, 7, 1, {"~S~earch"}, 0, 0, false, 12},
           {&Input, 11, 2, 22, 1, {}, 0, 0, false, 0, 40},
           {&Frame, 0, 0, 59, 17, {}},
       }},
      {"WindowList",
       &typeid(TDialog),
       14,
       3,
       51,
       16,
       "Window List ",
       true,
       0,
       7,
       {
           {&Button, 37, 12, 11, 2, {"Help"}, 10, 10272},
           {&Button, 37, 9, 11, 2, {"Cancel"}, 11, 10102},
           {&Button, 37, 6, 11, 2, {"~D~elete"}, 20031, 10271},
           {&Button, 37, 3, 11, 2, {"O~K~"}, 10, 10101, true},
           {&Label, 2, 2, 8, 1, {"~W~indows"}, 0, 0, false, 7},
           {&Bar, 35, 3, 1, 11, {}},
           {&List, 3, 3, 32, 11, {}, 0, 10270, false, 6},
           {&Frame, 0, 0, 51, 16, {}},
       }},
      {"ChDirDialog",
       &typeid(TDialog),
       16,
       2,
       48,
       17,
       "Change Directory",
       true,
       0,
       9,
       {
           {&Label, 2, 2, 15, 1, {"Directory ~n~ame"}, 0, 0, false, 9},
           {&Button, 34, 12, 10, 2, {"~H~elp"}, 0, 10124},
           {&Button, 34, 10, 10, 2, {"~R~evert"}, 805, 10123},
           {&Button, 34, 8, 10, 2, {"~C~hdir"}, 804, 10122},
           {&Button, 34, 6, 10, 2, {"O~K~"}, 10, 10101, true},
           {&Label, 2, 5, 15, 1, {"Directory ~t~ree"}, 0, 0, false, 8},
           {&Bar, 31, 6, 1, 9, {}},
           {&List, 3, 6, 28, 9, {}, 0, 10121, false, 7},
           // A whole path, not the 68 characters of a DOS directory.
           {&Input, 3, 3, 25, 1, {}, 0, 10120, false, 0, PATH_MAX},
           {&Frame, 0, 0, 48, 17, {}},
       }},
      {"HistoryList",
       &typeid(TDialog),
       2,
       1,
       75,
       19,
       "History-List over enhancements and bug-fixes",
       true,
       0,
       2,
       {
           {&Bar, 71, 2, 1, 13, {}},
           {&List, 3, 2, 68, 13, {}, 0, 10317, false, 1},
           {&Button, 62, 16, 10, 2, {"O~K~"}, 10, 10318, false},
           {&Frame, 0, 0, 75, 19, {}},
       }},
      {"ColorDialog",
       &typeid(TColorDialog),
       0,
       0,
       61,
       18,
       "Colors",
       true,
       0,
       14,
       {
           {&Button, 48, 15, 10, 2, {"Cancel"}, 11, 10102},
           {&Button, 36, 15, 10, 2, {"O~K~"}, 10, 10101, true},
           {&Label, 43, 2, 6, 1, {"~C~olor"}, 0, 0, false, 4, 0, true},
           {&typeid(TMonoSelector),
            44,
            3,
            15,
            5,
            {"Normal|Highlight|Underline|Inverse"},
            0,
            10259,
            false,
            0,
            0,
            true},
           {&typeid(TColorDisplay), 44, 12, 14, 2, {"Text "}},
           {&Label, 45, 8, 12, 1, {"~B~ackground"}, 0, 0, false, 7},
           {&typeid(TColorSelector), 45, 9, 12, 2, {}, 0, 10258},
           {&Label, 45, 2, 12, 1, {"~F~oreground"}, 0, 0, false, 9},
           {&typeid(TColorSelector), 45, 3, 12, 4, {}, 0, 10257},
           {&Label, 20, 2, 5, 1, {"~I~tem"}, 0, 0, false, 11},
           {&typeid(TColorItemList), 21, 3, 20, 11, {}, 0, 10256, false, 12},
           {&Bar, 41, 3, 1, 11, {}},
           {&Label, 2, 2, 6, 1, {"~G~roup"}, 0, 0, false, 14},
           {&typeid(TColorGroupList), 3, 3, 15, 11, {}, 0, 10255, false, 15},
           {&Bar, 18, 3, 1, 11, {}},
           {&Frame, 0, 0, 61, 18, {}},
       }},
      {"MouseOptions",
       &typeid(TMouseOptionsDialog),
       0,
       0,
       34,
       12,
       "Mouse options",
       true,
       0,
       6,
       {
           {&Button, 21, 9, 10, 2, {"Cancel"}, 11, 10102},
           {&Button, 9, 9, 10, 2, {"O~K~"}, 10, 10101, true},
           {&typeid(TCheckBoxes), 3, 6, 27, 1, {"~R~everse mouse buttons"}, 0, 10240},
           {&typeid(TDoubleClickTester), 3, 3, 27, 1, {"Fast       Medium      Slow"}},
           {&Label, 2, 2, 19, 1, {"~M~ouse double click"}, 0, 0, false, 6},
           {&Bar, 3, 4, 27, 1, {}, 0, 10241},
           {&Frame, 0, 0, 34, 12, {}},
       }},
      {"SaveAsDialog",
       &typeid(TFileDialog),
       15,
       1,
       49,
       19,
       "Save File as",
       true,
       0,
       10,
       {
           {&typeid(TFileInfoPane), 1, 16, 47, 2, {}},
           {&Button, 35, 9, 11, 2, {"Help"}, 9},
           {&Button, 35, 6, 11, 2, {"Cancel"}, 11},
           {&Button, 35, 3, 11, 2, {"O~K~"}, 800, 0, true},
           {&Label, 2, 5, 6, 1, {"~F~iles"}, 0, 0, false, 6},
           {&typeid(TFileList), 3, 6, 31, 8, {}, 0, 0, false, 7},
           {&Bar, 3, 14, 31, 1, {}},
           {&typeid(THistory), 31, 3, 3, 1, {}, 0, 0, false, 10},
           {&Label, 2, 2, 5, 1, {"~N~ame"}, 0, 0, false, 10},
           {&typeid(TFileInputLine), 3, 3, 28, 1, {"*.LST"}, 0, 0, false, 0, PATH_MAX},
           {&Frame, 0, 0, 49, 19, {}},
       }},
  };
  return rows;
}

// Each cast also accepts derived classes, so a file input line is served by the TInputLine branch.
// A view that none of the branches knows gives an empty string, which an empty table cell then
// matches; a new kind of view with text needs its own branch here.
std::string TextOf(TView& v) {
  if (auto* b = dynamic_cast<TButton*>(&v)) {
    return b->Title;
  }
  if (auto* t = dynamic_cast<TStaticText*>(&v)) {
    return t->Text;
  }
  if (auto* in = dynamic_cast<TInputLine*>(&v)) {
    return in->Data;
  }
  if (auto* d = dynamic_cast<TColorDisplay*>(&v)) {
    return d->Text;
  }
  if (auto* c = dynamic_cast<TCluster*>(&v)) {
    std::string joined;
    for (const std::string& s : c->Strings) {
      // The separator goes in front of each string but the first: "Normal" and "Highlight" become
      // "Normal|Highlight". One table cell thus checks the strings and their order together.
      joined += (joined.empty() ? "" : "|") + s;
    }
    return joined;
  }
  return "";
}

// The linked view of a label, a list (its scroll bar) or a history icon (its input line).
const TView* LinkOf(TView& v) {
  if (auto* l = dynamic_cast<TLabel*>(&v)) {
    return l->Link;
  }
  if (auto* h = dynamic_cast<THistory*>(&v)) {
    return h->Link;
  }
  // The vertical bar wins when a list has one. The file list of SaveAsDialog has its bar below it,
  // 31 wide and 1 high, so its link in row 6, to row 7, comes from HScrollBar.
  if (auto* lv = dynamic_cast<TListViewer*>(&v)) {
    return lv->VScrollBar != nullptr ? lv->VScrollBar : lv->HScrollBar;
  }
  return nullptr;
}

class StoredDialogs : public testing::Test {
 protected:
  // Reading an object back needs its type registered. A failed assertion here fails the suite
  // before the single checks could report misleading nulls.
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
};

TEST_F(StoredDialogs, EveryDialogMatchesItsLayout) {
  TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
  ASSERT_EQ(file.Stream->Status, stOk);
  for (const TDialogRow& layout : Layouts()) {
    SCOPED_TRACE(layout.Key);
    // The unique_ptr owns the dialog with its subviews; the pointers taken below only borrow from
    // it and end with this pass of the loop.
    std::unique_ptr<TStreamable> object(file.Get(layout.Key));
    auto* dialog = dynamic_cast<TDialog*>(object.get());
    ASSERT_NE(dialog, nullptr);
    const TDialog& read = *dialog;
    // Exact type again: the dynamic_cast above would let a TColorDialog pass where the layout asks
    // for a plain TDialog.
    EXPECT_EQ(typeid(read), *layout.Type);
    // TRect takes two corners, so the size is added to the position: GrepInput at 6,3 with size
    // 59x17 must give TRect(6, 3, 65, 20).
    EXPECT_EQ(dialog->GetBounds(),
              TRect(layout.X, layout.Y, layout.X + layout.W, layout.Y + layout.H));
    EXPECT_EQ(dialog->Title, layout.Title);
    EXPECT_EQ(dialog->Flags, wfMove | wfClose);
    EXPECT_EQ(dialog->Number, wnNoNumber);
    EXPECT_TRUE(dialog->GetState(sfShadow));
    // Compared with the whole mask and not with zero, so a dialog centred in one direction only
    // does not count as centred.
    EXPECT_EQ((dialog->Options & ofCentered) == ofCentered, layout.Centered);
    EXPECT_EQ(dialog->HelpCtx, layout.HelpCtx);
    // An assertion, not an expectation: the loop runs to the dialog's own count and indexes the
    // layout with it, so a surplus subview would read past the end of the vector.
    ASSERT_EQ(dialog->Count(), static_cast<int>(layout.Subviews.size()));
    // IndexOf counts from 0 and the table from 1. For GrepInput, Focus 12 is index 11, the search
    // text line.
    EXPECT_EQ(dialog->IndexOf(dialog->Current) + 1, layout.Focus);
    for (int i = 0; i < dialog->Count(); ++i) {
      SCOPED_TRACE("subview " + std::to_string(i + 1));
      const TSubviewRow& row = layout.Subviews[i];
      TView& v = *dialog->At(i);
      EXPECT_EQ(typeid(v), *row.Type);
      EXPECT_EQ(v.GetBounds(), TRect(row.X, row.Y, row.X + row.W, row.Y + row.H));
      const std::string text = TextOf(v);
      // Contains and Lacks serve texts the table does not spell out. The About dialog has two
      // static texts with the same bounds, 1,6 and 40x3; the mark "(c)" tells which of them is in
      // front.
      switch (row.Text.Match) {
        case TMatch::Exact:
          EXPECT_EQ(text, row.Text.Text);
          break;
        case TMatch::Contains:
          EXPECT_NE(text.find(row.Text.Text), std::string::npos) << text;
          break;
        case TMatch::Lacks:
          // Without this an empty text would pass as one that lacks the mark.
          EXPECT_FALSE(text.empty());
          EXPECT_EQ(text.find(row.Text.Text), std::string::npos) << text;
          break;
      }
      EXPECT_EQ(v.HelpCtx, row.HelpCtx);
      // Every text is seen whole: a label after its leading blank, a static text in its lines.
      if (typeid(v) == typeid(TLabel)) {
        // CStrLen leaves out the tildes that mark the hot letter. "~M~ouse double click" has 18
        // visible characters; with the leading blank that makes 19, exactly the width of its
        // label.
        EXPECT_LE(1 + CStrLen(text), v.Size.X) << text;
      } else if (typeid(v) == typeid(TStaticText) || typeid(v) == typeid(TDoubleClickTester)) {
        // LayoutText breaks the text at the view's width; more lines than the view has rows would
        // be cut off at the bottom.
        EXPECT_LE(static_cast<int>(LayoutText(text, v.Size.X).size()), v.Size.Y) << text;
      }
      // A list shows its scroll bars only while it is active, so theirs are not checked here.
      if (typeid(v) != typeid(TScrollBar)) {
        EXPECT_EQ(v.GetState(sfVisible), !row.Hidden);
      }
      if (auto* b = dynamic_cast<TButton*>(&v)) {
        EXPECT_EQ(b->Command, row.Command);
        EXPECT_EQ((b->Flags & bfDefault) != 0, row.Default);
      }
      // A view without a link makes LinkOf return null; the check relies on IndexOf giving -1 for
      // it, which becomes the table's 0. A link to a view outside this dialog would not match its
      // row either.
      EXPECT_EQ(dialog->IndexOf(LinkOf(v)) + 1, row.Link);
      if (auto* in = dynamic_cast<TInputLine*>(&v)) {
        EXPECT_EQ(in->MaxLen, row.MaxLen);
      }
    }
  }
}

// Every line of the About dialog's texts is centred; a Ctrl-C written as a hex escape in front of
// a letter A-F once turned into another character and left a line uncentred.
TEST_F(StoredDialogs, AboutTextsCentreEveryLine) {
  TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
  std::unique_ptr<TStreamable> object(file.Get("AboutDialog"));
  auto* dialog = dynamic_cast<TDialog*>(object.get());
  ASSERT_NE(dialog, nullptr);
  // Counts the texts visited, so that the test cannot pass by finding none. The five are the
  // static text rows of the AboutDialog layout.
  int texts = 0;
  dialog->ForEach([&texts](TView* v) {
    auto* text = dynamic_cast<TStaticText*>(v);
    if (text == nullptr) {
      return;
    }
    ++texts;
    std::string_view rest = text->Text;
    // Each pass checks the first character of a line, then drops that line with its newline. For
    // "\x03A\n\x03B" the newline is at 2, the rest becomes "\x03B", and the next pass finds no
    // newline and ends. A blank line in the middle also needs the mark; a newline at the very end
    // starts no further line.
    while (!rest.empty()) {
      EXPECT_EQ(rest.front(), '\x03') << text->Text;
      const std::size_t end = rest.find('\n');
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  });
  EXPECT_EQ(texts, 5);
}

// The search dialog's data is the 193-byte search options record: search text at 0 (40),
// file mask at 41 (128), the option word at 170, the word-character set at 172 (20).
TEST_F(StoredDialogs, SearchDialogDataIsTheSearchOptionsRecord) {
  TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
  std::unique_ptr<TStreamable> object(file.Get("GrepInput"));
  auto* dialog = dynamic_cast<TDialog*>(object.get());
  ASSERT_NE(dialog, nullptr);
  // Must stop the test on a mismatch: SetData and GetData work on plain arrays of 193 bytes
  // without being told their length.
  ASSERT_EQ(dialog->DataSize(), 193u);
  uint8_t record[193] = {};
  // Writes a length byte and then the characters: "needle" at 0 sets byte 0 to 6 and fills bytes 1
  // to 6. The length byte explains the offsets: 1 + 40 gives 41, 41 + 1 + 128 gives 170, the word
  // takes two, and 172 + 1 + 20 gives 193.
  auto put = [&record](int at, std::string_view text) {
    record[at] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), record + at + 1);
  };
  put(0, "needle");
  put(41, "*.PAS");
  // The low byte comes first, so 05h and 04h make 0405h, bits 0, 2 and 10. With a bit in each
  // byte, a swapped or one-byte transfer shows up.
  record[170] = 0x05;
  record[171] = 0x04;
  put(172, "_$");
  dialog->SetData(record);
  // The record runs from the back of the stored order to the front: At(11) is at offset 0, At(9)
  // at 41, At(7) at 170 and At(5) at 172. Reordering the subviews would therefore change the
  // record as well.
  EXPECT_EQ(dynamic_cast<TInputLine*>(dialog->At(11))->Data, "needle");
  EXPECT_EQ(dynamic_cast<TInputLine*>(dialog->At(9))->Data, "*.PAS");
  EXPECT_EQ(dynamic_cast<TCheckBoxes*>(dialog->At(7))->Value, 0x0405);
  EXPECT_EQ(dynamic_cast<TInputLine*>(dialog->At(5))->Data, "_$");
  uint8_t back[193] = {};
  dialog->GetData(back);
  // Both arrays start zeroed, so the unused bytes behind the short texts are compared too and have
  // to come back as zero.
  EXPECT_TRUE(std::equal(std::begin(record), std::end(record), std::begin(back)));
}

// The interval bar: selectable, 1 to 20 ticks, page step 20, arrow step 1, and the one the
// dialog follows; reading the dialog puts the interval in force on it.
TEST_F(StoredDialogs, MouseOptionsFollowsItsIntervalBar) {
  TResourceFile file(new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024));
  std::unique_ptr<TStreamable> object(file.Get("MouseOptions"));
  auto* dialog = dynamic_cast<TMouseOptionsDialog*>(object.get());
  ASSERT_NE(dialog, nullptr);
  // Index 5 is row 6 of the MouseOptions layout, the bar that has the focus.
  auto* bar = dynamic_cast<TScrollBar*>(dialog->At(5));
  ASSERT_NE(bar, nullptr);
  // Compares addresses: after loading, the dialog's pointer has to refer to the subview itself,
  // not to another bar with equal values.
  EXPECT_EQ(dialog->DelayScrollBar, bar);
  EXPECT_NE(bar->Options & ofSelectable, 0);
  EXPECT_EQ(bar->Min, 1);
  EXPECT_EQ(bar->Max, 20);
  EXPECT_EQ(bar->PgStep, 20);
  EXPECT_EQ(bar->ArStep, 1);
  // Compared with the live setting rather than a constant, since loading replaces whatever value
  // was stored in the bar.
  EXPECT_EQ(bar->Value, MouseSettings().DoubleDelay);
  EXPECT_EQ(dialog->ReverseBox, dialog->At(2));
}

}  // namespace
