// TWindow, a group with a frame (frame.h) that can be moved, resized, zoomed and closed, carries a
// title and a number (Alt+number selects it), casts a shadow and brings itself to the front when
// selected. Its palette is one of the blue, cyan and gray window palettes; while it is selected
// the window commands (cmNext, cmPrev, cmResize, cmClose, cmZoom as its Flags allow) are enabled.
#pragma once

#include <string>

#include "framework/views/group.h"

class TFrame;
class TScrollBar;

// TWindow::Flags.
inline constexpr uint8_t wfMove = 0x01;
inline constexpr uint8_t wfGrow = 0x02;
inline constexpr uint8_t wfClose = 0x04;
inline constexpr uint8_t wfZoom = 0x08;

// TWindow::Number of a window without one.
inline constexpr int16_t wnNoNumber = 0;

// TWindow::Palette.
inline constexpr int16_t wpBlueWindow = 0;
inline constexpr int16_t wpCyanWindow = 1;
inline constexpr int16_t wpGrayWindow = 2;

// StandardScrollBar options.
inline constexpr uint16_t sbHorizontal = 0x0000;
inline constexpr uint16_t sbVertical = 0x0001;
inline constexpr uint16_t sbHandleKeyboard = 0x0002;

// The smallest window TWindow::SizeLimits allows.
inline constexpr TPoint MinWinSize{16, 6};

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string_view title, int16_t number);
  explicit TWindow(TStream& s);
  // Leaves the owner while still a window, so that deselecting disables the window commands.
  ~TWindow() override;

  void Store(TStream& s) const override;

  // Asks Valid(cmClose), then destroys the window; the caller must not touch it afterwards.
  virtual void Close();
  // The title the frame shows (the frame cuts it to fit).
  virtual std::string GetTitle(int maxSize);
  // Grows to the owner's whole extent, or back to ZoomRect when already that large.
  virtual void Zoom();
  // A scroll bar along the right edge (sbVertical) or the bottom edge of the frame, inserted
  // into the window; sbHandleKeyboard makes it take keys after the focused view.
  TScrollBar* StandardScrollBar(uint16_t options);

  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) const override;

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect ZoomRect;
  int16_t Number = wnNoNumber;
  int16_t Palette = wpBlueWindow;
  TFrame* Frame = nullptr;
  std::string Title;
};
