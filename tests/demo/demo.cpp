// The framework demo: a menu bar, a desktop with two windows (a scroller of numbered lines and a
// list), and a dialog that holds every control. It is not shipped; it exists to see the
// framework in a real terminal (run it in tmux at different sizes). Alt-X quits.
#include <cstdio>
#include <memory>
#include <string>

#include "framework/app/program.h"
#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/list_box.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_def.h"
#include "framework/menus/status_line.h"
#include "framework/objects/sorted_collection.h"
#include "framework/terminal/ncurses_terminal.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"
#include "framework/views/window.h"

namespace {

enum : uint16_t { cmDemoDialog = 1000, cmDemoAbout = 1001, cmDemoWindows = 1002 };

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
      b.MoveChar(0, U' ', MapColor(1), Size.X);
      std::string text = "Line " + std::to_string(Delta.Y + y + 1) +
                         " ─ scroll me with the arrows, PgUp/PgDn and the bars ─ ░▒▓ │ end";
      if (Delta.X < static_cast<int>(text.size())) {
        b.MoveStr(0, std::string_view(text).substr(static_cast<std::size_t>(Delta.X)), MapColor(1),
                  Size.X);
      }
      WriteLine(0, y, Size.X, 1, b);
    }
  }
};

TWindow* MakeLinesWindow(TRect r, int16_t number) {
  auto* w = new TWindow(r, "Lines", number);
  w->Options |= ofTileable;
  TScrollBar* h = w->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect inner = w->GetExtent();
  inner.Grow(-1, -1);
  w->Insert(new TLinesView(inner, h, v));
  return w;
}

TWindow* MakeListWindow(TRect r, int16_t number) {
  auto* w = new TWindow(r, "List", number);
  w->Options |= ofTileable;
  w->Palette = wpCyanWindow;
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect inner = w->GetExtent();
  inner.Grow(-1, -1);
  auto* list = new TListBox(inner, 2, v);
  list->GrowMode = gfGrowHiX | gfGrowHiY;
  auto* items = new TStringCollection(10, 10);
  for (const char* name : {"alpha", "bravo", "charlie", "delta", "echo",   "foxtrot", "golf",
                           "hotel", "india", "juliett", "kilo",  "lima",   "mike",    "november",
                           "oscar", "papa",  "quebec",  "romeo", "sierra", "tango",   "uniform"}) {
    items->Insert(NewStr(name));
  }
  list->NewList(items);
  w->Insert(list);
  return w;
}

TDialog* MakeControlsDialog() {
  auto* d = new TDialog(TRect(0, 0, 60, 19), "Every control");
  d->Options |= ofCentered;
  auto* name = new TInputLine(TRect(3, 3, 40, 4), 60);
  d->Insert(name);
  d->Insert(new TLabel(TRect(2, 2, 20, 3), "~N~ame:", name));
  auto* boxes = new TCheckBoxes(TRect(3, 6, 28, 9),
                                {"~C~ase sensitive", "~W~hole words", "~R~egular expression"});
  d->Insert(boxes);
  d->Insert(new TLabel(TRect(2, 5, 20, 6), "~O~ptions", boxes));
  auto* radios = new TRadioButtons(TRect(30, 6, 55, 9), {"~F~iles", "~L~ines", "C~o~unt"});
  d->Insert(radios);
  d->Insert(new TLabel(TRect(29, 5, 45, 6), "~S~how", radios));
  TScrollBar* bar = new TScrollBar(TRect(40, 11, 41, 15));
  d->Insert(bar);
  auto* list = new TListBox(TRect(3, 11, 40, 15), 2, bar);
  auto* items = new TStringCollection(5, 5);
  for (const char* text : {"first", "second", "third", "fourth", "fifth", "sixth", "seventh",
                           "eighth", "ninth", "tenth"}) {
    items->Insert(NewStr(text));
  }
  list->NewList(items);
  d->Insert(list);
  d->Insert(new TLabel(TRect(2, 10, 20, 11), "~I~tems", list));
  d->Insert(new TStaticText(TRect(43, 11, 58, 15), "Static text that wraps over lines."));
  d->Insert(new TButton(TRect(15, 16, 27, 18), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(30, 16, 42, 18), "Cancel", cmCancel, bfNormal));
  d->SelectNext(false);
  return d;
}

class TDemoApp : public TApplication {
 public:
  explicit TDemoApp(TScreenDriver& driver) : TApplication(driver) {
    Initialize();
    InsertWindow(MakeLinesWindow(TRect(2, 1, 50, 15), 1));
    InsertWindow(MakeListWindow(TRect(30, 6, 76, 20), 2));
  }

  TMenuBar* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(
        r, *new TSubMenu("~≡~", kbAltSpace) +
               *new TMenuItem("~A~bout...", cmDemoAbout, kbNoKey, hcNoContext) +
               *new TSubMenu("~D~emo", kbAltD) +
               *new TMenuItem("~D~ialog...", cmDemoDialog, kbF2, hcNoContext, "F2") +
               *new TMenuItem("~N~ew windows", cmDemoWindows, kbNoKey) + newLine() +
               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
               *new TSubMenu("~W~indow", kbAltW) + *new TMenuItem("~T~ile", cmTile, kbNoKey) +
               *new TMenuItem("C~a~scade", cmCascade, kbNoKey) +
               *new TMenuItem("~N~ext", cmNext, kbF6, hcNoContext, "F6") +
               *new TMenuItem("~Z~oom", cmZoom, kbF5, hcNoContext, "F5") +
               *new TMenuItem("~S~ize/Move", cmResize, kbCtrlF5, hcNoContext, "Ctrl-F5") +
               *new TMenuItem("~C~lose", cmClose, kbAltF3, hcNoContext, "Alt-F3"));
  }

  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(
        r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               *new TStatusItem("~F2~ Dialog", kbF2, cmDemoDialog) +
               *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
               *new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose) +
               *new TStatusItem("", kbF5, cmZoom) + *new TStatusItem("", kbCtrlF5, cmResize) +
               *new TStatusItem("", kbF6, cmNext));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) {
      return;
    }
    switch (event.Message.Command) {
      case cmDemoDialog: {
        char data[1024] = {};
        TDialog* d = MakeControlsDialog();
        if (d->DataSize() <= sizeof(data)) {
          d->GetData(data);  // start from what the controls hold
          ExecuteDialog(d, data);
        } else {
          delete d;
        }
        break;
      }
      case cmDemoAbout:
        MessageBox(
            "\x03"
            "The framework demo\n\n\x03"
            "Every view of the framework",
            mfInformation | mfOKButton);
        break;
      case cmDemoWindows:
        InsertWindow(MakeLinesWindow(TRect(4, 2, 44, 14), 3));
        break;
      default:
        return;
    }
    ClearEvent(event);
  }
};

}  // namespace

int main() {
  std::unique_ptr<TNcursesTerminal> terminal = TNcursesTerminal::Create();
  if (terminal == nullptr) {
    std::fprintf(stderr, "demo: this program needs a terminal\n");
    return 1;
  }
  {
    TDemoApp app(*terminal);
    app.Run();
  }
  return 0;
}
