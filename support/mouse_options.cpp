// The double-click tester, the mouse options dialog's stored form and its live settings.
#include "support/mouse_options.h"

#include <algorithm>

#include "framework/controls/cluster_kinds.h"
#include "framework/core/commands.h"
#include "framework/objects/stream.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/scroll_bar.h"

namespace {

// Keeps the program-wide mouse settings in step with the dialog's controls while it is open, and
// puts them back unless it ends with cmOK. Reading the dialog from a stream notes the settings in
// force before it touches them; from then on each handled event carries a changed control into the
// settings, and EndModal decides whether they stay. The tester takes no part in this and flips
// only its own colour.
const TPalette kTesterPalette("\x07\x08", 2);

TCheckBoxes* FirstCheckBoxes(TGroup& group) {
  return dynamic_cast<TCheckBoxes*>(
      group.FirstThat([](TView* v) { return dynamic_cast<TCheckBoxes*>(v) != nullptr; }));
}

// Without the clamp the cast would wrap: 65536 would become 0 instead of 65535.
uint16_t ClampDelay(int delay) { return static_cast<uint16_t>(std::clamp(delay, 0, 0xFFFF)); }

}  // namespace

void TDoubleClickTester::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(Toggled ? 2 : 1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  b.MoveStr(0, Text, color, Size.X);
  WriteLine(0, 0, Size.X, 1, b);
}

const TPalette& TDoubleClickTester::GetPalette() const { return kTesterPalette; }

void TDoubleClickTester::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.What == evMouseDown && MouseInView(event.Mouse.Where)) {
    if (event.Mouse.DoubleClick) {
      Toggled = !Toggled;
      DrawView();
    }
    ClearEvent(event);
  }
}

TMouseOptionsDialog::TMouseOptionsDialog(const TRect& bounds, std::string_view aTitle)
    : TDialog(bounds, aTitle),
      SavedDelay(ClampDelay(MouseSettings().DoubleDelay)),
      SavedReverse(MouseSettings().ReverseButtons) {}

TMouseOptionsDialog::TMouseOptionsDialog(TStream& s) : TDialog(s) {
  const uint16_t index = s.ReadU16();
  // The base constructor has read the subviews by now, so the position can be looked up: a stored
  // 6 is At(5).
  if (index != 0) {
    DelayScrollBar = dynamic_cast<TScrollBar*>(At(index - 1));
  }
  ReverseBox = FirstCheckBoxes(*this);
  // Must come before the bar's clamped value goes into the settings. With an interval of 25 and a
  // bar that ends at 20, 25 is saved and 20 is in force, so Cancel still gives 25 back.
  SavedDelay = ClampDelay(MouseSettings().DoubleDelay);
  SavedReverse = MouseSettings().ReverseButtons;
  if (DelayScrollBar != nullptr) {
    DelayScrollBar->SetValue(SavedDelay);
    // The bar clamps the value to its range; that value is the interval from now on, even
    // when the bar did not move and so sent no notice.
    MouseSettings().DoubleDelay = DelayScrollBar->Value;
  }
  if (ReverseBox != nullptr) {
    ReverseBox->Value = SavedReverse ? 1 : 0;
  }
  ShownReverse = SavedReverse;
}

void TMouseOptionsDialog::Store(TStream& s) const {
  TDialog::Store(s);
  // Without a bar the index is -1, so the stored position becomes 0.
  const int index = DelayScrollBar != nullptr ? IndexOf(DelayScrollBar) : -1;
  s.WriteU16(static_cast<uint16_t>(index + 1));
}

void TMouseOptionsDialog::SyncReverseButtons() {
  if (ReverseBox == nullptr) {
    return;
  }
  const bool marked = (ReverseBox->Value & 1) != 0;
  // The comparison is with the last mark seen, not with the setting, so a ReverseButtons changed
  // elsewhere is not overwritten by the next event.
  if (marked != ShownReverse) {
    ShownReverse = marked;
    MouseSettings().ReverseButtons = marked;
  }
}

void TMouseOptionsDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      DelayScrollBar != nullptr && event.Message.InfoPtr == DelayScrollBar) {
    MouseSettings().DoubleDelay = DelayScrollBar->Value;
    ClearEvent(event);
  }
  // Runs after the base class has passed the event to the subviews, so a press of the box takes
  // effect within the same call.
  SyncReverseButtons();
}

void TMouseOptionsDialog::EndModal(uint16_t command) {
  if (command != cmOK) {
    MouseSettings().DoubleDelay = SavedDelay;
    MouseSettings().ReverseButtons = SavedReverse;
  }
  TDialog::EndModal(command);
}

bool RegisterMouseOptions() {
  static const TStreamRegistration kMouseTypes[] = {
      StreamRegistration<TDoubleClickTester>(otDoubleClickTester, "TDoubleClickTester"),
      StreamRegistration<TMouseOptionsDialog>(otMouseOptionsDialog, "TMouseOptionsDialog"),
  };
  return RegisterTypes(kMouseTypes);
}
