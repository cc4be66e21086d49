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
    {"~F1~ Help", kbF1, cmHelp},
    {"~Alt-X~ Exit", kbAltX, cmQuit},
    {"~Alt-F3~ Close", kbAltF3, cmClose},
    {"~F10~ Menu", kbF10, cmMenu},
    {"", kbCtrlF5, cmResize},
    {"", kbF6, cmNext},
    {"", kbShiftF6, cmPrev},
};

constexpr TStatusItemRow kDraggingItems[] = {
    {"~↑↓→←~ Move ~Shift-↑↓→←~ Resize ~◄┘~ Done ~Esc~ Cancel", kbNoKey, 0},
};

constexpr TStatusItemRow kProgramItems[] = {
    {"~F1~ Help", kbF1, cmHelp},
    {"", kbCtrlF5, cmResize},
};

// While a result window is focused, the window keys stay as on the desktop and Ctrl-C stops
// its search (shown disabled when none runs); the hint after them names the window's search.
constexpr TStatusItemRow kResultWindowItems[] = {
    {"~F1~ Help", kbF1, cmHelp},
    {"~Alt-X~ Exit", kbAltX, cmQuit},
    {"~Alt-F3~ Close", kbAltF3, cmClose},
    {"~Ctrl-C~ Stop", kbCtrlC, cmStopSearch},
    {"", kbF10, cmMenu},
    {"", kbCtrlF5, cmResize},
    {"", kbF6, cmNext},
    {"", kbShiftF6, cmPrev},
};

constexpr TStatusDefRow kStatusLine[] = {
    {hcNoContext, hcNoContext, kNoContextItems},
    {hcDragging, hcDragging, kDraggingItems},
    {hcResultWindow, hcResultWindow, kResultWindowItems},
    {hcProgram, 65535, kProgramItems},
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
