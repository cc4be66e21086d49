// "StatusLine": the status line with hints on the bottom row, as a table of status definitions,
// each a help-context range with its items (text, key, command); an item without text binds its
// key without showing it. The hint list is not stored with it: the program attaches "Hints"
// when it sets the line up, so the stored form ends with the null object.
#include <memory>
#include <span>
#include <string_view>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/status_def.h"
#include "framework/views/view.h"
#include "resources/keldor_resources.h"
#include "support/help_contexts.h"
#include "support/hint_status_line.h"
#include "support/stored_commands.h"

namespace {

struct TStatusItemRow {
  std::string_view Text;
  uint16_t KeyCode;
  uint16_t Command;
};

struct TStatusDefRow {
  uint16_t Min;
  uint16_t Max;
  std::span<const TStatusItemRow> Items;
};

constexpr TStatusItemRow kNoContextItems[] = {
    {.Text = "~F1~ Help", .KeyCode = kbF1, .Command = cmHelp},
    {.Text = "~Alt-X~ Exit", .KeyCode = kbAltX, .Command = cmQuit},
    {.Text = "~Alt-F3~ Close", .KeyCode = kbAltF3, .Command = cmClose},
    {.Text = "~F10~ Menu", .KeyCode = kbF10, .Command = cmMenu},
    {.Text = "", .KeyCode = kbCtrlF5, .Command = cmResize},
    {.Text = "", .KeyCode = kbF6, .Command = cmNext},
    {.Text = "", .KeyCode = kbShiftF6, .Command = cmPrev},
};

constexpr TStatusItemRow kDraggingItems[] = {
    {.Text = "~↑↓→←~ Move ~Shift-↑↓→←~ Resize ~◄┘~ Done ~Esc~ Cancel",
     .KeyCode = kbNoKey,
     .Command = 0},
};

constexpr TStatusItemRow kProgramItems[] = {
    {.Text = "~F1~ Help", .KeyCode = kbF1, .Command = cmHelp},
    {.Text = "", .KeyCode = kbCtrlF5, .Command = cmResize},
};

// While a result window is focused, the window keys stay as on the desktop; while its search
// runs, Ctrl-C stops it, and only then is it shown. The hint after them names the window's search.
constexpr TStatusItemRow kResultWindowItems[] = {
    {.Text = "~F1~ Help", .KeyCode = kbF1, .Command = cmHelp},
    {.Text = "~Alt-X~ Exit", .KeyCode = kbAltX, .Command = cmQuit},
    {.Text = "~Alt-F3~ Close", .KeyCode = kbAltF3, .Command = cmClose},
    {.Text = "", .KeyCode = kbF10, .Command = cmMenu},
    {.Text = "", .KeyCode = kbCtrlF5, .Command = cmResize},
    {.Text = "", .KeyCode = kbF6, .Command = cmNext},
    {.Text = "", .KeyCode = kbShiftF6, .Command = cmPrev},
};

constexpr TStatusItemRow kResultSearchingItems[] = {
    {.Text = "~F1~ Help", .KeyCode = kbF1, .Command = cmHelp},
    {.Text = "~Alt-X~ Exit", .KeyCode = kbAltX, .Command = cmQuit},
    {.Text = "~Alt-F3~ Close", .KeyCode = kbAltF3, .Command = cmClose},
    {.Text = "~Ctrl-C~ Stop", .KeyCode = kbCtrlC, .Command = cmStopSearch},
    {.Text = "", .KeyCode = kbF10, .Command = cmMenu},
    {.Text = "", .KeyCode = kbCtrlF5, .Command = cmResize},
    {.Text = "", .KeyCode = kbF6, .Command = cmNext},
    {.Text = "", .KeyCode = kbShiftF6, .Command = cmPrev},
};

constexpr TStatusDefRow kStatusLine[] = {
    {.Min = hcNoContext, .Max = hcNoContext, .Items = kNoContextItems},
    {.Min = hcDragging, .Max = hcDragging, .Items = kDraggingItems},
    {.Min = hcResultWindow, .Max = hcResultWindow, .Items = kResultWindowItems},
    {.Min = hcResultSearching, .Max = hcResultSearching, .Items = kResultSearchingItems},
    {.Min = hcProgram, .Max = 65535, .Items = kProgramItems},
};

TStatusDef* StatusDefs() {
  TStatusDef* first = nullptr;
  for (const TStatusDefRow& row : kStatusLine) {
    auto* def = new TStatusDef(row.Min, row.Max);
    for (const TStatusItemRow& item : row.Items) {
      *def + *new TStatusItem(item.Text, item.KeyCode, item.Command);
    }
    first = first == nullptr ? def : &(*first + *def);
  }
  return first;
}

}  // namespace

TStreamable* MakeStatusLine() { return new THintStatusLine(TRect(0, 0, 80, 1), StatusDefs()); }
