// TButton, a push button in a dialog: a "~"-marked title on a raised face with a half-block
// shadow, pressed by a click (shown down while the mouse holds it), Space when focused, Alt with
// its hot key anywhere in the dialog, or the plain hot key when no focused control took the key.
// Pressing puts its command into the event queue (or broadcasts it, with bfBroadcast). One button
// of a dialog is the default (bfDefault): Enter reaches it as the cmDefault broadcast. While a
// non-default button has the focus it takes over that role (cmGrabDefault/cmReleaseDefault).
// A button whose command is disabled looks and acts disabled, following cmCommandSetChanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/views/view.h"

// TButton::Flags.
inline constexpr uint8_t bfNormal = 0x00;
inline constexpr uint8_t bfDefault = 0x01;
inline constexpr uint8_t bfLeftJust = 0x02;
inline constexpr uint8_t bfBroadcast = 0x04;
inline constexpr uint8_t bfGrabFocus = 0x08;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags);
  explicit TButton(TStream& s);

  void Store(TStream& s) const override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Takes (ENABLE) or gives back the default role for a button that is not the default itself.
  void MakeDefault(bool enable);
  // What a press does: records histories, then sends the command.
  virtual void Press();

  std::string Title;
  uint16_t Command = 0;
  uint8_t Flags = bfNormal;
  bool AmDefault = false;

 private:
  void DrawState(bool down);
  void DrawTitle(TDrawBuffer& b, int width, int indent, uint16_t colors) const;

  // True while the mouse holds the button down, so that renders show it pressed.
  bool Down = false;
};
