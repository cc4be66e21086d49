// A stored dialog described as data: its bounds, title, flags, help context and a table of its
// controls in stored order (front-most first, the frame last), each with its kind, bounds, text,
// command, help context and flags. A row may carry a name; links between controls (a label's
// control, a list's scroll bar) and the focus name the row they point at. The files beside this one
// each declare one stored object with these tables; BuildDialog turns a table into the framework's
// own dialog and controls, ready to be written to the resource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/core/rect.h"
#include "framework/dialogs/dialog.h"

enum class TControlKind : uint8_t {
  Frame,
  Button,
  Label,
  StaticText,
  InputLine,
  CheckBoxes,
  ScrollBar,
  ListViewer,
  DoubleClickTester,
};

struct TScrollSettings {
  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;
};

struct TControlRow {
  TControlKind Kind = TControlKind::Frame;
  std::string_view Name = {};  // for links and the focus, "" for an unnamed row
  TRect Bounds;
  std::string_view Text;                // button title, label or static text, "" for none
  uint16_t Command = 0;                 // buttons
  uint16_t HelpCtx = 0;                 //
  uint8_t Flags = 0;                    // button flags (bfDefault...)
  std::string_view Link = {};           // name of the linked row, "" for none
  std::size_t MaxLen = 0;               // input lines
  int Columns = 1;                      // list viewers
  std::vector<std::string_view> Items;  // check boxes
  TScrollSettings Scroll;               // scroll bars
  uint16_t ExtraOptions = 0;            // options beyond the kind's own (ofSelectable...)
};

struct TDialogLayout {
  TRect Bounds;
  std::string_view Title;
  uint8_t Flags = 0;            // wfMove, wfClose...
  uint16_t Options = 0;         // beyond the dialog's own (ofCentered)
  uint16_t HelpCtx = 0;         //
  std::string_view Focus = {};  // name of the row focused when the dialog opens, "" for none
  std::vector<TControlRow> Controls;
};

// The rows of a control table, one small maker per kind so that a table reads like the layout.
TControlRow FrameRow(const TRect& bounds);
TControlRow ButtonRow(const TRect& bounds, std::string_view title, uint16_t command,
                      uint16_t helpCtx, uint8_t flags);
TControlRow LabelRow(const TRect& bounds, std::string_view text, std::string_view link);
TControlRow StaticTextRow(const TRect& bounds, std::string_view text);
TControlRow InputLineRow(const TRect& bounds, std::size_t maxLen, uint16_t helpCtx);
TControlRow CheckBoxesRow(const TRect& bounds, std::vector<std::string_view> items,
                          uint16_t helpCtx);
TControlRow ScrollBarRow(const TRect& bounds);
TControlRow ListViewerRow(const TRect& bounds, int columns, std::string_view scrollBar,
                          uint16_t helpCtx);
// ROW named NAME.
TControlRow Named(std::string_view name, TControlRow row);

// The 0-based row of LAYOUT named NAME; -1 when there is none.
int RowNamed(const TDialogLayout& layout, std::string_view name);

// A rectangle given as origin and size, the way the layouts are written.
inline TRect At(int x, int y, int width, int height) { return TRect(x, y, x + width, y + height); }

// Builds the dialog of LAYOUT into DIALOG (a new dialog of LAYOUT's bounds and title, or one of a
// derived type made by the caller): inserts the controls so that their stored order is the
// table's, links them and focuses the row named LAYOUT.Focus. Makes the control of a
// DoubleClickTester row through MAKETESTER, which may be null when the table has none.
using TTesterMaker = TView* (*)(const TRect& bounds, std::string_view text);
// False (and DIALOG half built) when the table is inconsistent: the frame not the back row or
// not the dialog's extent, a name given twice, a link to a missing row, a focus on a missing row
// or on a control that cannot take it.
bool BuildDialogInto(TDialog& dialog, const TDialogLayout& layout,
                     TTesterMaker makeTester = nullptr);

// The control of DIALOG, built from LAYOUT, made from the row named NAME; null when there is none.
TView* ControlNamed(TDialog& dialog, const TDialogLayout& layout, std::string_view name);

// A plain dialog built from LAYOUT; null when the table is inconsistent.
TDialog* BuildDialog(const TDialogLayout& layout);
