// The demo's desktop windows and dialogs, built by functions so that demo.cpp only wires them to
// commands: the scroller window of numbered lines, the list viewer window, the dialog with every
// control, and the colour groups the colour dialog edits.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/rect.h"
#include "framework/dialogs/color_lists.h"

class TCollection;
class TDialog;
class TStringCollection;
class TWindow;

// Help contexts: the status line shows a hint for each and picks its items by their range.
enum : uint16_t {
  hcDemoLines = 100,
  hcDemoList = 101,
  hcDemoDialog = 1000,
  hcDemoName = 1001,
  hcDemoPattern = 1002,
  hcDemoOptions = 1003,
  hcDemoShow = 1004,
  hcDemoItems = 1005,
  hcDemoButtons = 1006,
};

// The history list of the dialog's pattern line.
inline constexpr uint8_t hlDemoPattern = 1;

TWindow* MakeLinesWindow(TRect r, int16_t number);
TWindow* MakeListWindow(TRect r, int16_t number);
// The dialog's list box shows ITEMS and, as list boxes do, leaves them to the caller.
TDialog* MakeControlsDialog(TCollection* items);
TStringCollection* MakeDialogItems();
std::vector<TColorGroup> DemoColorGroups();
