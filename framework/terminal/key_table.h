// The keys a terminal names by escape sequences, and how each becomes a PC key code with the
// Shift, Ctrl and Alt keys held. The input decoder parses a sequence into a named key and the
// modifier state; these tables turn that into the code a PC keyboard would have delivered.
// Also the codes of single bytes (control characters, printable ASCII, UTF-8 characters).
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/core/event.h"

enum class TNamedKey : uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Ins,
  Del,
  PgUp,
  PgDn,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,
  Count
};

// The modifier state of an xterm parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8) as shift bits.
uint16_t ModifierState(int parameter);

// The key event of a named key with the shift bits STATE.
TKeyDownEvent NamedKeyEvent(TNamedKey key, uint16_t state);

// The named key of a "CSI n ~" sequence number; false for numbers that name none.
bool TildeKey(int number, TNamedKey& key);

// The key event of one typed character (UTF-8 text of one character, or one control byte).
// Control characters have their codes (Enter, Tab, Backspace, Ctrl letters); printable ASCII
// carries the PC code and its text; characters beyond ASCII have kbUnicodeChar and their text.
// KeyCode is kbNoKey for characters that no key types (NUL, C1 controls).
TKeyDownEvent CharKeyEvent(std::string_view character);

// The same character typed with Alt held (the terminal sent ESC before it).
TKeyDownEvent AltCharKeyEvent(std::string_view character);
