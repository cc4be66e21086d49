// The demo's windows and the controls dialog (see demo_windows.h). The lines view draws text
// wider and longer than its window so both scroll bars have something to do; the dialog places
// each control with a label so that every hot key and label click can be tried.
#include "tests/demo/demo_windows.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/list_box.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/draw_buffer.h"
#include "framework/core/text.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/sorted_collection.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"
#include "framework/views/window.h"

namespace {

// Numbered lines, wider than the window, to scroll both ways.
class TLinesView : public TScroller {
 public:
  TLinesView(const TRect& r, TScrollBar* h, TScrollBar* v) : TScroller(r, h, v) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    SetLimit(120, 200);
  }
  void Draw() override {
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b(Size.X);
      // The row starts as blanks, so that text which ends early, or is scrolled out altogether,
      // leaves no old characters behind.
      b.MoveChar(0, U' ', MapColor(1), Size.X);
      std::string text = "Line " + std::to_string(Delta.Y + y + 1) +
                         " ─ scroll me with the arrows, PgUp/PgDn and the bars ─ ░▒▓ │ end";
      // Delta.X counts cells, and the text has characters of several bytes.
      std::string_view rest(text);
      for (int skipped = 0; skipped < Delta.X && !rest.empty();) {
        TDecodedChar c = DecodeChar(rest);
        skipped += c.Width;
        rest.remove_prefix(c.Bytes);
      }
      b.MoveStr(0, rest, MapColor(1), Size.X);
      WriteLine(0, y, Size.X, 1, b);
    }
  }
};

// The collection is sorted, so the words come out in alphabetical order and not in the order
// given: "eighth" leads the dialog's items, not "first". Each word is copied with NewStr because
// the collection frees its strings. It starts with room for 10 and grows by 10, so twelve words
// make it grow once. The caller owns the result.
TStringCollection* Words(std::initializer_list<const char*> words) {
  auto* items = new TStringCollection(10, 10);
  for (const char* word : words) {
    items->Insert(NewStr(word));
  }
  return items;
}

// A two-column list viewer of fixed words, coloured as a window's text (a list box's colours are
// a dialog's).
class TWordList : public TListViewer {
 public:
  // The range is taken from the member Words; the parameter has been moved from by then and is
  // empty.
  TWordList(const TRect& r, TScrollBar* v, std::vector<std::string> words)
      : TListViewer(r, 2, nullptr, v), Words(std::move(words)) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    SetRange(static_cast<int>(Words.size()));
  }
  // ITEM is not checked here: it must lie within the range set in the constructor. The cut counts
  // bytes, which equal characters for these plain words.
  std::string GetText(int item, int maxLen) override {
    return Words[static_cast<std::size_t>(item)].substr(0, static_cast<std::size_t>(maxLen));
  }
  // Static because a reference is returned. The entries are positions in the owning window's
  // palette, not colours, so the list follows the palette chosen for its window.
  const TPalette& GetPalette() const override {
    static const TPalette palette("\x06\x06\x07\x06\x05", 5);
    return palette;
  }

  std::vector<std::string> Words;
};

// A window that tells in a message box which item of its list was picked (double click or
// Space).
class TPickWindow : public TWindow {
 public:
  using TWindow::TWindow;
  // The base class passes the event to the views first. The sender in InfoPtr is cast without a
  // check, so a window of this class may hold no list viewer other than a TWordList. The pointer
  // is read before the event is cleared, and the event is cleared before the message box starts
  // its own event loop.
  void HandleEvent(TEvent& event) override {
    TWindow::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmListItemSelected) {
      auto* list = static_cast<TWordList*>(event.Message.InfoPtr);
      ClearEvent(event);
      MessageBox("Picked: %s", {list->GetText(list->Focused, 255)}, mfInformation | mfOKButton);
    }
  }
};

}  // namespace

TWindow* MakeLinesWindow(TRect r, int16_t number) {
  auto* w = new TWindow(r, "Lines", number);
  w->Options |= ofTileable;
  w->HelpCtx = hcDemoLines;
  TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  // The extent is in the window's own coordinates. Shrinking it by one on each side keeps the view
  // off the frame, where the scroll bars sit: the demo's first window, 48 by 14, leaves
  // (1,1)-(47,13), or 46 by 12.
  TRect inner = w->GetExtent();
  inner.Grow(-1, -1);
  w->Insert(new TLinesView(inner, h, v));
  return w;
}

// At the demo's size, 46 by 14, the list has 12 rows in two columns and shows 24 of its 26 words,
// so there is a little to scroll.
TWindow* MakeListWindow(TRect r, int16_t number) {
  auto* w = new TPickWindow(r, "List", number);
  w->Options |= ofTileable;
  w->Palette = wpCyanWindow;
  w->HelpCtx = hcDemoList;
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect inner = w->GetExtent();
  inner.Grow(-1, -1);
  auto* list = new TWordList(
      inner, v,
      {"alpha",   "bravo", "charlie", "delta",  "echo",     "foxtrot", "golf",   "hotel",  "india",
       "juliett", "kilo",  "lima",    "mike",   "november", "oscar",   "papa",   "quebec", "romeo",
       "sierra",  "tango", "uniform", "victor", "whiskey",  "x-ray",   "yankee", "zulu"});
  w->Insert(list);
  return w;
}

// The order of insertion is the order in which Tab visits the controls and in which their values
// lie in the data record, so moving an Insert changes both. Each control is made before its label,
// which needs the pointer to pass the focus on. ofCentered places the dialog, so only the size of
// its rectangle matters.
TDialog* MakeControlsDialog(TCollection* items) {
  auto* d = new TDialog(TRect(0, 0, 62, 21), "Every control");
  d->Options |= ofCentered;
  d->HelpCtx = hcDemoDialog;

  auto* name = new TInputLine(TRect(3, 3, 28, 4), 60);
  name->HelpCtx = hcDemoName;
  d->Insert(name);
  d->Insert(new TLabel(TRect(2, 2, 20, 3), "~N~ame:", name));

  auto* pattern = new TInputLine(TRect(31, 3, 55, 4), 80);
  pattern->HelpCtx = hcDemoPattern;
  d->Insert(pattern);
  d->Insert(new TLabel(TRect(30, 2, 48, 3), "~P~attern:", pattern));
  // Starts at column 55, where the input line ends, so that the two read as one field. The list
  // number decides which remembered entries it offers.
  d->Insert(new THistory(TRect(55, 3, 58, 4), pattern, hlDemoPattern));

  // One row for each box: three rows for three texts. The radio buttons beside it follow the same
  // rule, so another choice needs a taller rectangle.
  auto* boxes = new TCheckBoxes(TRect(3, 6, 28, 9),
                                {"~C~ase sensitive", "~W~hole words", "~R~egular expression"});
  boxes->HelpCtx = hcDemoOptions;
  d->Insert(boxes);
  d->Insert(new TLabel(TRect(2, 5, 20, 6), "~O~ptions", boxes));

  auto* radios = new TRadioButtons(TRect(31, 6, 56, 9), {"~F~iles", "~L~ines", "Coun~t~"});
  radios->HelpCtx = hcDemoShow;
  d->Insert(radios);
  d->Insert(new TLabel(TRect(30, 5, 46, 6), "~S~how", radios));

  // Made first because the list box takes it as an argument, and placed at the list's right edge,
  // column 40, over the same rows. Five rows in two columns show 10 of the 12 items.
  TScrollBar* bar = new TScrollBar(TRect(40, 11, 41, 16));
  d->Insert(bar);
  auto* list = new TListBox(TRect(3, 11, 40, 16), 2, bar);
  list->HelpCtx = hcDemoItems;
  list->NewList(items);
  d->Insert(list);
  d->Insert(new TLabel(TRect(2, 10, 20, 11), "~I~tems", list));

  // Only the first line carries the centring byte. It stands in a literal of its own because the C
  // and e of "Centred" are hex digits and would be read into the escape.
  d->Insert(new TStaticText(TRect(43, 11, 60, 16),
                            "\x03"
                            "Centred\n"
                            "Static text that wraps over lines."));

  auto* ok = new TButton(TRect(14, 17, 26, 19), "O~K~", cmOK, bfDefault);
  ok->HelpCtx = hcDemoButtons;
  d->Insert(ok);
  auto* cancel = new TButton(TRect(28, 17, 40, 19), "Cancel", cmCancel, bfNormal);
  cancel->HelpCtx = hcDemoButtons;
  d->Insert(cancel);
  // The focus goes on from the last control inserted and wraps round to the first, so the dialog
  // opens on the name line.
  d->SelectNext(false);
  return d;
}

TStringCollection* MakeDialogItems() {
  return Words({"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth",
                "ninth", "tenth", "eleventh", "twelfth"});
}

// Each number is a position in the application palette that the colour dialog edits, so it must
// match the palette's layout; the names are only what the user sees.
std::vector<TColorGroup> DemoColorGroups() {
  return {
      {"Desktop", {{"Color", 1}}},
      {"Menus", {{"Normal", 2}, {"Disabled", 3}, {"Shortcut", 4}, {"Selected", 5}}},
      {"Blue window",
       {{"Frame passive", 8}, {"Frame active", 9}, {"Frame icon", 10}, {"Text", 13}}},
      {"Cyan window", {{"Frame passive", 16}, {"Frame active", 17}, {"Text", 21}}},
      {"Dialog",
       {{"Frame passive", 32},
        {"Frame active", 33},
        {"Static text", 37},
        {"Label", 38},
        {"Button normal", 41},
        {"Button default", 42},
        {"Input line", 50}}},
  };
}
