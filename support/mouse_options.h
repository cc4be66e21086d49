// The mouse options dialog: a scroll bar that sets the double-click interval
// (MouseSettings().DoubleDelay) live, a tester above it whose colour flips on each double click,
// and a "Reverse mouse buttons" box that shows and sets MouseSettings().ReverseButtons. Cancel,
// Esc and the close box put both settings back as they were when the dialog was read. The whole
// dialog is stored in the resource under its own type (20041), so it lives here, below the
// resource builder, and not with the application that runs it.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/controls/static_text.h"
#include "framework/dialogs/dialog.h"

class TCheckBoxes;
class TScrollBar;

class TDoubleClickTester : public TStaticText {
 public:
  TDoubleClickTester(const TRect& bounds, std::string_view aText) : TStaticText(bounds, aText) {}
  // Exactly a static text's stored form; Toggled is not stored.
  explicit TDoubleClickTester(TStream& s) : TStaticText(s) {}

  void Draw() override;
  // Normal and highlighted colour: the owning dialog's label colours (entries 7 and 8).
  const TPalette& GetPalette() const override;
  // Takes every mouse press inside; a double click flips Toggled.
  void HandleEvent(TEvent& event) override;

  bool Toggled = false;
};

class TMouseOptionsDialog : public TDialog {
 public:
  // For the resource builder, which inserts the controls and sets DelayScrollBar.
  TMouseOptionsDialog(const TRect& bounds, std::string_view aTitle);
  // The dialog's stored form, then DelayScrollBar as a 16-bit subview position counted from 1
  // in stored order (0: none). Remembers the settings in force and shows them: the scroll bar
  // takes the double-click interval (clamped to its range, which then becomes the interval),
  // the check box the reverse-buttons setting.
  explicit TMouseOptionsDialog(TStream& s);

  void Store(TStream& s) const override;
  // Follows the scroll bar and the check box into MouseSettings().
  void HandleEvent(TEvent& event) override;
  // Any end but cmOK puts the saved settings back.
  void EndModal(uint16_t command) override;

  TScrollBar* DelayScrollBar = nullptr;
  // The first check boxes of the dialog: the "Reverse mouse buttons" box.
  TCheckBoxes* ReverseBox = nullptr;
  uint16_t SavedDelay = 0;
  bool SavedReverse = false;

 private:
  // The box's mark as last taken into the setting, so that only a press of the box changes it.
  bool ShownReverse = false;
  void SyncReverseButtons();
};

// Registers TDoubleClickTester (20040), then TMouseOptionsDialog (20041).
bool RegisterMouseOptions();
