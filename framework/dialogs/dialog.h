// TDialog, the window that holds controls: gray by default (blue and cyan variants), movable and
// closable, neither resizable nor zoomable. Esc becomes cmCancel and Enter the cmDefault
// broadcast that the default button (framework/controls/button.h) answers; run modally, it ends
// on cmOK, cmCancel, cmYes and cmNo when Valid agrees. The message box (message_box.h) is one.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/views/window.h"

// TDialog's Palette (TWindow::Palette holds it).
inline constexpr int16_t dpBlueDialog = 0;
inline constexpr int16_t dpCyanDialog = 1;
inline constexpr int16_t dpGrayDialog = 2;

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  explicit TDialog(TStream& s);

  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Cancelling is always allowed; everything else asks the controls.
  bool Valid(uint16_t command) override;
};

// The dialog palettes: 32 entries each (frame, scroll bars, static text, labels, buttons,
// clusters, input lines, history, lists), mapped into the application's palette.
const TPalette& GrayDialogPalette();
const TPalette& BlueDialogPalette();
const TPalette& CyanDialogPalette();
