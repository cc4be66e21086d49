// BuildDialog: the framework's dialog and controls made from a control table (dialog_layout.h).
// The rows are made first, each after the row it points at, then inserted from the back row to
// the front row, because every insert puts its view in front of the others.
#include "resources/dialog_layout.h"

#include <memory>
#include <string>

#include "framework/controls/button.h"
#include "framework/controls/cluster_kinds.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/static_text.h"
#include "framework/views/frame.h"
#include "framework/views/list_viewer.h"
#include "framework/views/scroll_bar.h"

TControlRow FrameRow(const TRect& bounds) {
  TControlRow c;
  c.Kind = TControlKind::Frame;
  c.Bounds = bounds;
  return c;
}

TControlRow ButtonRow(const TRect& bounds, std::string_view title, uint16_t command,
                      uint16_t helpCtx, uint8_t flags) {
  TControlRow c;
  c.Kind = TControlKind::Button;
  c.Bounds = bounds;
  c.Text = title;
  c.Command = command;
  c.HelpCtx = helpCtx;
  c.Flags = flags;
  return c;
}

TControlRow LabelRow(const TRect& bounds, std::string_view text, std::string_view link) {
  TControlRow c;
  c.Kind = TControlKind::Label;
  c.Bounds = bounds;
  c.Text = text;
  c.Link = link;
  return c;
}

TControlRow StaticTextRow(const TRect& bounds, std::string_view text) {
  TControlRow c;
  c.Kind = TControlKind::StaticText;
  c.Bounds = bounds;
  c.Text = text;
  return c;
}

TControlRow InputLineRow(const TRect& bounds, std::size_t maxLen, uint16_t helpCtx) {
  TControlRow c;
  c.Kind = TControlKind::InputLine;
  c.Bounds = bounds;
  c.MaxLen = maxLen;
  c.HelpCtx = helpCtx;
  return c;
}

TControlRow CheckBoxesRow(const TRect& bounds, std::vector<std::string_view> items,
                          uint16_t helpCtx) {
  TControlRow c;
  c.Kind = TControlKind::CheckBoxes;
  c.Bounds = bounds;
  c.Items = std::move(items);
  c.HelpCtx = helpCtx;
  return c;
}

TControlRow ScrollBarRow(const TRect& bounds) {
  TControlRow c;
  c.Kind = TControlKind::ScrollBar;
  c.Bounds = bounds;
  return c;
}

TControlRow ListViewerRow(const TRect& bounds, int columns, std::string_view scrollBar,
                          uint16_t helpCtx) {
  TControlRow c;
  c.Kind = TControlKind::ListViewer;
  c.Bounds = bounds;
  c.Columns = columns;
  c.Link = scrollBar;
  c.HelpCtx = helpCtx;
  return c;
}

TControlRow Named(std::string_view name, TControlRow row) {
  row.Name = name;
  return row;
}

int RowNamed(const TDialogLayout& layout, std::string_view name) {
  if (name.empty()) {
    return -1;
  }
  const auto& rows = layout.Controls;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TView* ControlNamed(TDialog& dialog, const TDialogLayout& layout, std::string_view name) {
  const int row = RowNamed(layout, name);
  return row >= 0 ? dialog.At(row) : nullptr;
}

namespace {

// Every row's name differs from every other's.
bool NamesUnique(const TDialogLayout& layout) {
  const auto& rows = layout.Controls;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Name.empty() && RowNamed(layout, rows[i].Name) != static_cast<int>(i)) {
      return false;
    }
  }
  return true;
}

TView* MakeControl(const TControlRow& c, TView* link, TTesterMaker makeTester) {
  switch (c.Kind) {
    case TControlKind::Frame:
      return nullptr;  // the dialog's own frame stands for this row
    case TControlKind::Button:
      return new TButton(c.Bounds, c.Text, c.Command, c.Flags);
    case TControlKind::Label:
      return new TLabel(c.Bounds, c.Text, link);
    case TControlKind::StaticText:
      return new TStaticText(c.Bounds, c.Text);
    case TControlKind::InputLine:
      return new TInputLine(c.Bounds, c.MaxLen);
    case TControlKind::CheckBoxes: {
      std::vector<std::string> items(c.Items.begin(), c.Items.end());
      return new TCheckBoxes(c.Bounds, std::move(items));
    }
    case TControlKind::ScrollBar: {
      auto* bar = new TScrollBar(c.Bounds);
      bar->SetParams(c.Scroll.Value, c.Scroll.Min, c.Scroll.Max, c.Scroll.PgStep, c.Scroll.ArStep);
      return bar;
    }
    case TControlKind::ListViewer: {
      auto* bar = dynamic_cast<TScrollBar*>(link);
      if (!c.Link.empty() && bar == nullptr) {
        return nullptr;
      }
      // A one-row bar below the list scrolls it sideways, a one-column bar beside it downwards.
      const bool vertical = bar != nullptr && bar->Size.X == 1;
      return new TListViewer(c.Bounds, c.Columns, vertical ? nullptr : bar,
                             vertical ? bar : nullptr);
    }
    case TControlKind::DoubleClickTester:
      return makeTester != nullptr ? makeTester(c.Bounds, c.Text) : nullptr;
  }
  return nullptr;
}

}  // namespace

bool BuildDialogInto(TDialog& dialog, const TDialogLayout& layout, TTesterMaker makeTester) {
  const auto& rows = layout.Controls;
  const int n = static_cast<int>(rows.size());
  // The frame is the dialog's own, made by the window: it must be the back row and cover the
  // whole dialog, or the table does not describe a dialog.
  if (n == 0 || rows.back().Kind != TControlKind::Frame ||
      rows.back().Bounds != dialog.GetExtent() || dialog.Frame == nullptr || !NamesUnique(layout)) {
    return false;
  }
  // Each sweep makes the rows whose linked row is made already, until every row is made; a
  // sweep that makes nothing means a link to a missing row or a cycle.
  std::vector<std::unique_ptr<TView>> made(n);
  for (int left = n - 1; left > 0;) {
    const int before = left;
    for (int i = 0; i + 1 < n; ++i) {
      const TControlRow& c = rows[i];
      if (made[i] != nullptr) {
        continue;
      }
      const int linked = RowNamed(layout, c.Link);
      if (!c.Link.empty() && (linked < 0 || linked == i || linked == n - 1)) {
        return false;
      }
      TView* link = linked >= 0 ? made[linked].get() : nullptr;
      if (linked >= 0 && link == nullptr) {
        continue;
      }
      made[i].reset(MakeControl(c, link, makeTester));
      if (made[i] == nullptr) {
        return false;
      }
      made[i]->HelpCtx = c.HelpCtx;
      made[i]->Options |= c.ExtraOptions;
      --left;
    }
    if (left == before) {
      return false;
    }
  }
  dialog.Flags = layout.Flags;
  dialog.Options |= layout.Options;
  dialog.HelpCtx = layout.HelpCtx;
  for (int i = n - 2; i >= 0; --i) {
    dialog.Insert(made[i].release());
  }
  if (!layout.Focus.empty()) {
    const int row = RowNamed(layout, layout.Focus);
    TView* focus = row >= 0 && row < n - 1 ? dialog.At(row) : nullptr;
    if (focus == nullptr || (focus->Options & ofSelectable) == 0) {
      return false;
    }
    focus->Select();
  }
  return true;
}

TDialog* BuildDialog(const TDialogLayout& layout) {
  auto dialog = std::make_unique<TDialog>(layout.Bounds, layout.Title);
  if (!BuildDialogInto(*dialog, layout)) {
    return nullptr;
  }
  return dialog.release();
}
