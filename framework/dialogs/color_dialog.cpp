// TColorDialog's layout, its data and the wiring of its parts; see color_dialog.h. The layout is
// the classic one (61 by 18 cells); subviews are inserted back to front so that the group list
// comes first in the tab order. Stored forms of all the colour views are registered here too.
#include "framework/dialogs/color_dialog.h"

#include <algorithm>

#include "framework/controls/button.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/objects/stream.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/scroll_bar.h"

bool TColorDialog::Monochrome = false;

TColorDialog::TColorDialog(std::vector<TColorGroup> aGroups)
    : TDialog(TRect(0, 0, 61, 18), "Colors") {
  Options |= ofCentered;

  // The scroll bar is made before its list and the list before its label, because each constructor
  // takes a pointer to the earlier one.
  auto* groupBar = new TScrollBar(TRect(18, 3, 19, 14));
  Insert(groupBar);
  Groups = new TColorGroupList(TRect(3, 3, 18, 14), groupBar, std::move(aGroups));
  Groups->HelpCtx = 10255;
  Insert(Groups);
  Insert(new TLabel(TRect(2, 2, 8, 3), "~G~roup", Groups));

  auto* itemBar = new TScrollBar(TRect(41, 3, 42, 14));
  Insert(itemBar);
  auto* items = new TColorItemList(TRect(21, 3, 41, 14), itemBar);
  items->HelpCtx = 10256;
  Insert(items);
  Insert(new TLabel(TRect(20, 2, 25, 3), "~I~tem", items));

  ForSel = new TColorSelector(TRect(45, 3, 57, 7), TColorSelector::csForeground);
  ForSel->HelpCtx = 10257;
  Insert(ForSel);
  ForLabel = new TLabel(TRect(45, 2, 57, 3), "~F~oreground", ForSel);
  Insert(ForLabel);

  BakSel = new TColorSelector(TRect(45, 9, 57, 11), TColorSelector::csBackground);
  BakSel->HelpCtx = 10258;
  Insert(BakSel);
  BakLabel = new TLabel(TRect(45, 8, 57, 9), "~B~ackground", BakSel);
  Insert(BakLabel);

  Display = new TColorDisplay(TRect(44, 12, 58, 14), "Text ");
  Insert(Display);

  // Shares the screen area of the foreground selector, so one of the two sets has to be hidden at
  // any time; ShowMonoSelector does the switching.
  MonoSel = new TMonoSelector(TRect(44, 3, 59, 8));
  MonoSel->HelpCtx = 10259;
  MonoSel->Hide();
  Insert(MonoSel);
  MonoLabel = new TLabel(TRect(43, 2, 49, 3), "~C~olor", MonoSel);
  MonoLabel->Hide();
  Insert(MonoLabel);

  auto* ok = new TButton(TRect(36, 15, 46, 17), "O~K~", cmOK, bfDefault);
  ok->HelpCtx = 10101;
  Insert(ok);
  auto* cancel = new TButton(TRect(48, 15, 58, 17), "Cancel", cmCancel, bfNormal);
  cancel->HelpCtx = 10102;
  Insert(cancel);

  // Must come after all the inserts: the chain from group list to item list to display runs
  // through broadcasts in the owner, and a view not yet inserted would miss them. Pal is still all
  // zero here, so the real colours appear with SetData.
  ShowFocusedItem();
  ShowMonoSelector(Monochrome);
  Groups->Select();
}

// Reads the links in exactly the order Store writes them. A link to a view of another type becomes
// null through dynamic_cast, which is why the other methods test these pointers before use. Pal is
// not stored and stays zero until SetData.
TColorDialog::TColorDialog(TStream& s) : TDialog(s) {
  GetSubViewPtr(s, [this](TView* v) { Display = dynamic_cast<TColorDisplay*>(v); });
  GetSubViewPtr(s, [this](TView* v) { Groups = dynamic_cast<TColorGroupList*>(v); });
  GetSubViewPtr(s, [this](TView* v) { ForLabel = dynamic_cast<TLabel*>(v); });
  GetSubViewPtr(s, [this](TView* v) { ForSel = dynamic_cast<TColorSelector*>(v); });
  GetSubViewPtr(s, [this](TView* v) { BakLabel = dynamic_cast<TLabel*>(v); });
  GetSubViewPtr(s, [this](TView* v) { BakSel = dynamic_cast<TColorSelector*>(v); });
  GetSubViewPtr(s, [this](TView* v) { MonoLabel = dynamic_cast<TLabel*>(v); });
  GetSubViewPtr(s, [this](TView* v) { MonoSel = dynamic_cast<TMonoSelector*>(v); });
  GroupIndex = s.ReadU8();
  ShowFocusedItem();
}

void TColorDialog::Store(TStream& s) const {
  TDialog::Store(s);
  PutSubViewPtr(s, Display);
  PutSubViewPtr(s, Groups);
  PutSubViewPtr(s, ForLabel);
  PutSubViewPtr(s, ForSel);
  PutSubViewPtr(s, BakLabel);
  PutSubViewPtr(s, BakSel);
  PutSubViewPtr(s, MonoLabel);
  PutSubViewPtr(s, MonoSel);
  s.WriteU8(GroupIndex);
}

void TColorDialog::ShowFocusedItem() {
  // Without this test an empty list would make size() - 1 wrap round to a huge number below.
  if (Groups == nullptr || Groups->Groups.empty()) {
    return;
  }
  // A stored index may lie past the groups present: 5 with two groups becomes 1.
  GroupIndex = static_cast<uint8_t>(std::min<std::size_t>(GroupIndex, Groups->Groups.size() - 1));
  // Focusing the group makes the item list follow it, and the item list points the display.
  Groups->FocusItem(GroupIndex);
}

void TColorDialog::ShowMonoSelector(bool mono) {
  TView* colorViews[] = {ForLabel, ForSel, BakLabel, BakSel};
  TView* monoViews[] = {MonoLabel, MonoSel};
  for (TView* v : colorViews) {
    if (v != nullptr) {
      mono ? v->Hide() : v->Show();
    }
  }
  for (TView* v : monoViews) {
    if (v != nullptr) {
      mono ? v->Show() : v->Hide();
    }
  }
}

void TColorDialog::GetData(void* rec) {
  std::copy(Pal.begin(), Pal.end(), static_cast<uint8_t*>(rec));
}

// REC must hold all 256 bytes, the count byte included. The palette is copied before the focus is
// renewed, because that makes the display broadcast the attribute it finds in Pal: with 71h in
// entry 1, the selectors move to foreground 1 and background 7.
void TColorDialog::SetData(const void* rec) {
  const auto* bytes = static_cast<const uint8_t*>(rec);
  std::copy(bytes, bytes + ColorPaletteRecordSize, Pal.begin());
  ShowFocusedItem();
  ShowMonoSelector(Monochrome);
  if (Groups != nullptr) {
    Groups->Select();
  }
}

void TColorDialog::HandleEvent(TEvent& event) {
  // Remembers the focused group so that Store and the next ShowFocusedItem return to it. The base
  // call below then passes the broadcast on to the item list, whose own cmNewColorIndex comes back
  // into this method before that call returns.
  if (event.What == evBroadcast && event.Message.Command == cmNewColorItem && Groups != nullptr) {
    GroupIndex = static_cast<uint8_t>(event.Message.InfoLong);
  }
  TDialog::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmNewColorIndex && Display != nullptr) {
    const auto index = static_cast<std::size_t>(event.Message.InfoLong);
    // Entry 0 is the count byte and must never be edited as a colour. A negative InfoLong turns
    // into a very large index and fails the upper bound.
    if (index >= 1 && index < ColorPaletteRecordSize) {
      // The display writes through this pointer, so each change lands in Pal at once and GetData
      // needs no collecting step.
      Display->SetColor(&Pal[index]);
    }
  }
}

TColorPaletteRecord ColorPaletteRecord(const TPalette& palette) {
  TColorPaletteRecord rec{};
  // Limited to 255 so that the count fits its single byte. Palette entries count from 1, which
  // leaves rec[0] free for it: a four-entry palette starting with 71h gives rec[0] = 4 and rec[1]
  // = 71h.
  const std::size_t count = std::min<std::size_t>(palette.Size(), ColorPaletteRecordSize - 1);
  rec[0] = static_cast<uint8_t>(count);
  for (std::size_t i = 1; i <= count; ++i) {
    rec[i] = palette[i];
  }
  return rec;
}

void ApplyColorPaletteRecord(const TColorPaletteRecord& rec, TPalette& palette) {
  // The smaller count wins, so the palette never changes size: a two-entry palette given a
  // four-entry record takes entries 1 and 2 and ignores the rest.
  const std::size_t count = std::min<std::size_t>(palette.Size(), rec[0]);
  for (std::size_t i = 1; i <= count; ++i) {
    palette.Set(i, rec[i]);
  }
}

namespace {

const TStreamRegistration kColorTypes[] = {
    StreamRegistration<TColorSelector>(otColorSelector, "TColorSelector"),
    StreamRegistration<TMonoSelector>(otMonoSelector, "TMonoSelector"),
    StreamRegistration<TColorDisplay>(otColorDisplay, "TColorDisplay"),
    StreamRegistration<TColorGroupList>(otColorGroupList, "TColorGroupList"),
    StreamRegistration<TColorItemList>(otColorItemList, "TColorItemList"),
    StreamRegistration<TColorDialog>(otColorDialog, "TColorDialog"),
};

}  // namespace

bool RegisterColorSelectors() { return RegisterTypes(kColorTypes); }
