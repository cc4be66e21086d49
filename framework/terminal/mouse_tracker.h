// Mouse reports into framework mouse events. The terminal only says which button went down or
// up where; this unit keeps the buttons held, swaps left and right when the reverse-buttons
// setting asks, judges double clicks by the double-click delay in ticks, and sends evMouseAuto
// while a button is held (first after the repeat delay, then once a tick). Times are tick
// counts passed in, so the judge is tested without a clock; settings are MouseSettings().
#pragma once

#include <cstdint>

#include "framework/core/event.h"
#include "framework/terminal/input_decoder.h"

class TMouseTracker {
 public:
  // The event for REPORT, received at tick NOW. False when it makes no event (a release of a
  // button that was not down).
  bool Report(const TMouseReport& report, uint64_t now, TEvent& event);

  // While a button is held: true with an evMouseAuto event when one is due at NOW.
  bool Auto(uint64_t now, TEvent& event);
  // Ticks from NOW until the next evMouseAuto is due; negative when no button is held.
  int64_t TicksUntilAuto(uint64_t now) const;

  uint8_t Buttons() const { return Held; }
  // Forgets held buttons (after a suspension the releases were never seen).
  void Reset();

 private:
  uint8_t Held = 0;
  TPoint Where;
  uint16_t ControlKeyState = 0;
  uint64_t NextAuto = 0;
  // The press that may begin a double click.
  bool HaveLastPress = false;
  uint64_t LastPressTick = 0;
  TPoint LastPressWhere;
  uint8_t LastPressButton = 0;
};
