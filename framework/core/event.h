// The event record that travels through the view tree: keys, mouse actions, commands and
// broadcasts. The terminal driver fills key and mouse events; views send commands and broadcasts
// to each other. All three parts are plain fields (not a union), so a copy is always well defined.
#pragma once

#include <cstdint>

#include "framework/core/point.h"

// TEvent::What.
enum : uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  // Masks.
  evMouse = 0x000F,
  evKeyboard = 0x0010,
  evMessage = 0xFF00,
};

// TMouseEvent::Buttons.
inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;

struct TMouseEvent {
  TPoint Where;                  // screen position (views make it local with MakeLocal)
  uint8_t Buttons = 0;           // buttons held (mb...), after the reverse-buttons setting
  bool DoubleClick = false;      // a press that completes a double click
  uint16_t ControlKeyState = 0;  // kbShift, kbCtrlShift, kbAltShift
  int Wheel = 0;                 // -1 wheel up, +1 wheel down, 0 none
};

struct TKeyDownEvent {
  uint16_t KeyCode = 0;  // scan code in the high byte, character in the low byte
  uint16_t ControlKeyState = 0;
  char Text[5] = {};  // the typed character as UTF-8 (empty for keys without one)
  uint8_t TextLength = 0;

  uint8_t CharCode() const { return static_cast<uint8_t>(KeyCode & 0xFF); }
  uint8_t ScanCode() const { return static_cast<uint8_t>(KeyCode >> 8); }
};

struct TMessageEvent {
  uint16_t Command = 0;
  void* InfoPtr = nullptr;
  long InfoLong = 0;  // for messages that carry a number instead of a pointer
};

struct TEvent {
  uint16_t What = evNothing;
  TMouseEvent Mouse;
  TKeyDownEvent KeyDown;
  TMessageEvent Message;

  static TEvent Key(uint16_t keyCode, uint16_t shiftState = 0);
  static TEvent Command(uint16_t command, void* info = nullptr, uint16_t what = evCommand);
};
