// TFrame, the border of a window (window.h): the title and number on the top line, the close and
// zoom icons while the window is active, a double line when active and a single one when not.
// It turns mouse actions on itself into window actions: the top line moves the window, the
// bottom-right corner resizes it, the icons send cmClose and cmZoom (a double click on the top
// line zooms too).
#pragma once

#include "framework/views/view.h"

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  explicit TFrame(TStream& s);

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

 private:
  TWindow* Window() const;
  void DragWindow(TEvent& event, uint8_t mode);
  // Follows the mouse until its button is released; true when it is released inside the icon
  // at columns FROM..TO of the top line.
  bool TrackIcon(TEvent& event, int from, int to);
};
