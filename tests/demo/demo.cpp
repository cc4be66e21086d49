// The framework demo: a menu bar with sub-menus, a status line with a hint for each help
// context, a desktop with a scroller window and a list window, the dialog with every control
// (demo_windows.h), the message box, the file dialog and the colour dialog. It is not shipped;
// it exists to see the framework in a real terminal (run it in tmux at different sizes) and is
// driven by the end-to-end test. Alt-X quits.
#include <cstdio>
#include <memory>
#include <string>

#include "framework/app/app_palettes.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_def.h"
#include "framework/menus/status_line.h"
#include "framework/objects/sorted_collection.h"
#include "framework/terminal/ncurses_terminal.h"
#include "framework/views/desktop.h"
#include "tests/demo/demo_windows.h"

namespace {

// The menu and status items built below carry these numbers, and TDemoApp::HandleEvent switches on
// them to open the matching window or dialog, so a new command needs both an item and a case.
// cmDemoDisabled has no case there and falls through to the default.
enum : uint16_t {
  cmDemoDialog = 1000,
  cmDemoAbout = 1001,
  cmDemoWindows = 1002,
  cmDemoOpen = 1003,
  cmDemoColors = 1004,
  cmDemoWarning = 1005,
  cmDemoDisabled = 1006,
};

// Help contexts of the menu items, for the hints.
enum : uint16_t {
  hcDemoMenuAbout = 10,
  hcDemoMenuDialog = 11,
  hcDemoMenuOpen = 12,
  hcDemoMenuColors = 13,
  hcDemoMenuExit = 14,
};

// A status line that says in a few words what the focused thing does.
class TDemoStatusLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  // The number comes from either of two enums: 10 to 14 from the menu items above, 100 and up from
  // the windows and controls of demo_windows.h. The two ranges must stay apart, because one switch
  // serves both. A context without a case, such as hcDemoDialog (1000), gives an empty hint.
  std::string Hint(uint16_t aHelpCtx) override {
    switch (aHelpCtx) {
      case hcDemoMenuAbout:
        return "What this is";
      case hcDemoMenuDialog:
        return "A dialog with every control";
      case hcDemoMenuOpen:
        return "Pick a file";
      case hcDemoMenuColors:
        return "Change the colours";
      case hcDemoMenuExit:
        return "Leave the demo";
      case hcDemoLines:
        return "A scroller";
      case hcDemoList:
        return "A list viewer";
      case hcDemoName:
        return "Type a name";
      case hcDemoPattern:
        return "Down opens the history";
      case hcDemoOptions:
        return "Space toggles";
      case hcDemoShow:
        return "One of three";
      case hcDemoItems:
        return "Double click picks";
      case hcDemoButtons:
        return "Enter presses the default";
      default:
        return "";
    }
  }
};

class TDemoApp : public TApplication {
 public:
  // Initialize is called here and not by the base constructor: while the base is being built,
  // virtual calls would not yet reach the InitMenuBar and InitStatusLine of this class. The
  // windows are inserted after it, once the application is set up.
  explicit TDemoApp(TScreenDriver& driver) : TApplication(driver) {
    Initialize();
    InsertWindow(MakeLinesWindow(TRect(2, 1, 50, 15), 1));
    InsertWindow(MakeListWindow(TRect(30, 6, 76, 20), 2));
    TCommandSet disabled;
    disabled.EnableCmd(cmDemoDisabled);
    DisableCommands(disabled);
  }

  // R is a copy, cut down to its top row: rows 0..25 become 0..1. In the chain of + each TSubMenu
  // opens a new menu and the items after it belong to that one, so moving a line can move it to
  // another menu. The key code and the key text shown beside the item are separate arguments and
  // must be changed together.
  TMenuBar* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(
        r, *new TSubMenu("~≡~", kbAltSpace) +
               *new TMenuItem("~A~bout...", cmDemoAbout, kbNoKey, hcDemoMenuAbout) +
               *new TSubMenu("~F~ile", kbAltF) +
               *new TMenuItem("~O~pen...", cmDemoOpen, kbF3, hcDemoMenuOpen, "F3") +
               *new TMenuItem("~W~arning...", cmDemoWarning, kbNoKey) +
               *new TMenuItem("~D~isabled", cmDemoDisabled, kbNoKey) + newLine() +
               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcDemoMenuExit, "Alt-X") +
               *new TSubMenu("~D~emo", kbAltD) +
               *new TMenuItem("~D~ialog...", cmDemoDialog, kbF2, hcDemoMenuDialog, "F2") +
               *new TMenuItem("~N~ew window", cmDemoWindows, kbNoKey) +
               *new TMenuItem("~C~olors...", cmDemoColors, kbNoKey, hcDemoMenuColors) +
               *new TSubMenu("~W~indow", kbAltW) + *new TMenuItem("~T~ile", cmTile, kbNoKey) +
               *new TMenuItem("C~a~scade", cmCascade, kbNoKey) +
               *new TMenuItem("~N~ext", cmNext, kbF6, hcNoContext, "F6") +
               *new TMenuItem("~P~revious", cmPrev, kbShiftF6, hcNoContext, "Shift-F6") +
               *new TMenuItem("~Z~oom", cmZoom, kbF5, hcNoContext, "F5") +
               *new TMenuItem("~S~ize/Move", cmResize, kbCtrlF5, hcNoContext, "Ctrl-F5") +
               *new TMenuItem("~C~lose", cmClose, kbAltF3, hcNoContext, "Alt-F3"));
  }

  // Takes the bottom row: rows 0..25 become 24..25. The two ranges overlap and the first that fits
  // is used, so the dialog's narrow range has to come before 0..0xFFFF. Context 1003 gets Cancel
  // and Help, context 101 gets the general items. A new dialog context above hcDemoButtons would
  // fall into the general range. Items with empty text show nothing and only bind their key to a
  // command.
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TDemoStatusLine(
        r, *new TStatusDef(hcDemoDialog, hcDemoButtons) +
               *new TStatusItem("~Esc~ Cancel", kbEsc, cmCancel) +
               *new TStatusItem("~F1~ Help", kbF1, cmHelp) + *new TStatusDef(0, 0xFFFF) +
               *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               *new TStatusItem("~F2~ Dialog", kbF2, cmDemoDialog) +
               *new TStatusItem("~F3~ Open", kbF3, cmDemoOpen) +
               *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
               *new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose) +
               *new TStatusItem("", kbF5, cmZoom) + *new TStatusItem("", kbCtrlF5, cmResize) +
               *new TStatusItem("", kbF6, cmNext) + *new TStatusItem("", kbShiftF6, cmPrev));
  }

  // The base class goes first, and an event that it used up is no longer a command and stops at
  // the test below. A command handled here is cleared after its dialog has closed; the default
  // case returns before ClearEvent, so an unknown command is left as it was.
  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) {
      return;
    }
    switch (event.Message.Command) {
      case cmDemoDialog:
        RunControlsDialog();
        break;
      case cmDemoAbout:
        // The byte 3 at the start of a line centres it. The literals are split because a hex
        // escape takes every hex digit that follows: "\x03Every" would begin with the single
        // character 0x3E.
        MessageBox(
            "\x03"
            "The framework demo\n\n\x03"
            "Every view of the framework",
            mfInformation | mfOKButton);
        break;
      case cmDemoWarning:
        MessageBox("Nothing is wrong; this is how a warning looks.", mfWarning | mfYesNoCancel);
        break;
      case cmDemoOpen:
        RunFileDialog();
        break;
      case cmDemoColors:
        RunColorDialog();
        break;
      case cmDemoWindows:
        InsertWindow(MakeLinesWindow(TRect(4, 2, 44, 14), 3));
        break;
      default:
        return;
    }
    ClearEvent(event);
  }

 private:
  // Owned here because the list box does not free its items. One collection serves each run of the
  // dialog, so it must outlive them.
  std::unique_ptr<TStringCollection> DialogItems{MakeDialogItems()};

  void RunControlsDialog() {
    char data[1024] = {};
    TDialog* d = MakeControlsDialog(DialogItems.get());
    // GetData is given no buffer size, so the record is measured first. On this path the dialog
    // never reaches ExecuteDialog, which otherwise disposes of it, and has to be deleted here.
    if (d->DataSize() > sizeof(data)) {
      delete d;
      return;
    }
    // ExecuteDialog loads the record into the controls before it runs; without this call they
    // would be loaded with zeros.
    d->GetData(data);  // start from what the controls hold
    ExecuteDialog(d, data);
  }

  // Uses ExecView and not ExecuteDialog because the dialog must still exist when its file name is
  // read. The path is therefore copied before the delete, and the message box comes after it.
  // ValidView gives null for a dialog that cannot be used, and then there is nothing to run or
  // delete.
  void RunFileDialog() {
    auto* d = static_cast<TFileDialog*>(
        ValidView(new TFileDialog("*", "Open a file", "~N~ame", fdOpenButton, 2)));
    if (d == nullptr) {
      return;
    }
    uint16_t result = DeskTop->ExecView(d);
    std::string path = result != cmCancel ? d->GetFileName() : std::string();
    delete d;
    if (result != cmCancel) {
      MessageBox("Chosen: %s", {path}, mfInformation | mfOKButton);
    }
  }

  // PALETTE refers to the palette in use, while the dialog edits the copy in REC. Only cmOK writes
  // the copy back, so cancelling changes nothing. Redraw is needed because what is already on the
  // screen keeps its old colours until it is drawn again.
  void RunColorDialog() {
    TPalette& palette = AppPaletteFor(AppPalette);
    TColorPaletteRecord rec = ColorPaletteRecord(palette);
    if (ExecuteDialog(new TColorDialog(DemoColorGroups()), rec.data()) == cmOK) {
      ApplyColorPaletteRecord(rec, palette);
      Redraw();
    }
  }
};

}  // namespace

// The application holds on to the terminal, so it lives in an inner block and is destroyed first.
// Without a terminal the program ends with status 1 before any application exists.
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
