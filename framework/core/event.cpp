// Small constructors for the events that views and tests send most.
#include "framework/core/event.h"

TEvent TEvent::Key(uint16_t keyCode, uint16_t shiftState) {
  TEvent e;
  e.What = evKeyDown;
  e.KeyDown.KeyCode = keyCode;
  e.KeyDown.ControlKeyState = shiftState;
  uint8_t ch = static_cast<uint8_t>(keyCode & 0xFF);
  if (ch >= 0x20 && ch < 0x7F) {
    e.KeyDown.Text[0] = static_cast<char>(ch);
    e.KeyDown.TextLength = 1;
  }
  return e;
}

TEvent TEvent::Command(uint16_t command, void* info, uint16_t what) {
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = info;
  return e;
}
