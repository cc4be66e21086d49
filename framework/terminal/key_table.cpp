// Key tables for the input decoder; see key_table.h.
#include "framework/terminal/key_table.h"

#include <cstring>

#include "framework/core/keys.h"

namespace {

// The codes of a key alone and with Shift, Ctrl and Alt. A zero Shift code means the PC keeps the
// plain code and reports Shift only in the shift state (as for the arrows).
struct TNamedKeyCodes {
  uint16_t Plain;
  uint16_t Shift;
  uint16_t Ctrl;
  uint16_t Alt;
};

// NamedKeyEvent indexes this table with the TNamedKey value, so the rows must stand in the order
// of that enum; a new key needs its row at the same place. BackTab has the Shift-Tab code in both
// of its first columns, because it is that key with or without a Shift bit.
constexpr TNamedKeyCodes kNamedKeys[] = {
    {kbUp, 0, kbCtrlUp, 0x9800},
    {kbDown, 0, kbCtrlDown, 0xA000},
    {kbRight, 0, kbCtrlRight, 0x9D00},
    {kbLeft, 0, kbCtrlLeft, 0x9B00},
    {kbHome, 0, kbCtrlHome, 0x9700},
    {kbEnd, 0, kbCtrlEnd, 0x9F00},
    {kbIns, kbShiftIns, kbCtrlIns, 0xA200},
    {kbDel, kbShiftDel, kbCtrlDel, 0xA300},
    {kbPgUp, 0, kbCtrlPgUp, 0x9900},
    {kbPgDn, 0, kbCtrlPgDn, 0xA100},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
    {kbShiftTab, kbShiftTab, kbCtrlTab, kbAltTab},
};
// Catches a missing or extra row at compile time, but not two rows that changed places.
static_assert(sizeof(kNamedKeys) / sizeof(kNamedKeys[0]) == static_cast<int>(TNamedKey::Count));

struct TTildeKey {
  int Number;
  TNamedKey Key;
};

// "CSI n ~" numbers of xterm, the VT220 and the Linux console.
constexpr TTildeKey kTildeKeys[] = {
    {1, TNamedKey::Home}, {2, TNamedKey::Ins},  {3, TNamedKey::Del},  {4, TNamedKey::End},
    {5, TNamedKey::PgUp}, {6, TNamedKey::PgDn}, {7, TNamedKey::Home}, {8, TNamedKey::End},
    {11, TNamedKey::F1},  {12, TNamedKey::F2},  {13, TNamedKey::F3},  {14, TNamedKey::F4},
    {15, TNamedKey::F5},  {17, TNamedKey::F6},  {18, TNamedKey::F7},  {19, TNamedKey::F8},
    {20, TNamedKey::F9},  {21, TNamedKey::F10}, {23, TNamedKey::F11}, {24, TNamedKey::F12},
};

struct TControlKey {
  uint8_t Byte;
  uint16_t Code;
};

// Control bytes whose PC key is not simply the byte itself.
constexpr TControlKey kControlKeys[] = {
    {0x08, kbBack},  {0x09, kbTab}, {0x0A, kbCtrlEnter},
    {0x0D, kbEnter}, {0x1B, kbEsc}, {0x7F, kbBack},
};

// The same bytes typed with Alt held.
constexpr TControlKey kAltControlKeys[] = {
    {0x08, kbAltBack},
    {0x09, kbAltTab},
    {0x7F, kbAltBack},
    {0x1B, kbEsc},
};

// Copies at most four bytes, the longest UTF-8 character, and adds a zero, so Text needs room for
// five. TextLength leaves the zero out.
void SetText(TKeyDownEvent& key, std::string_view character) {
  std::size_t n = character.size() < 4 ? character.size() : 4;
  std::memcpy(key.Text, character.data(), n);
  key.Text[n] = 0;
  key.TextLength = static_cast<uint8_t>(n);
}

}  // namespace

uint16_t ModifierState(int parameter) {
  // The parameter is one more than its bit mask: 5 gives 4, which is Ctrl, and 6 gives 5, Shift
  // with Ctrl. Both 1 and anything lower mean no modifier.
  int bits = parameter - 1;
  if (bits <= 0) {
    return 0;
  }
  uint16_t state = 0;
  if (bits & 1) {
    state |= kbLeftShift;
  }
  // Meta counts as Alt, so 9 (mask 8) gives the same state as 3 (mask 2).
  if (bits & (2 | 8)) {
    state |= kbAltShift;
  }
  if (bits & 4) {
    state |= kbCtrlShift;
  }
  return state;
}

TKeyDownEvent NamedKeyEvent(TNamedKey key, uint16_t state) {
  const TNamedKeyCodes& codes = kNamedKeys[static_cast<int>(key)];
  TKeyDownEvent event;
  event.ControlKeyState = state;
  // A key has one code, so Alt goes before Ctrl and Ctrl before Shift: Ctrl-Shift-F5 becomes
  // kbCtrlF5, with both bits still in ControlKeyState. A zero code falls through, so Shift-Up ends
  // as kbUp.
  if ((state & kbAltShift) && codes.Alt != 0) {
    event.KeyCode = codes.Alt;
  } else if ((state & kbCtrlShift) && codes.Ctrl != 0) {
    event.KeyCode = codes.Ctrl;
  } else if ((state & kbShift) && codes.Shift != 0) {
    event.KeyCode = codes.Shift;
  } else {
    event.KeyCode = codes.Plain;
  }
  // "CSI Z" usually comes without a modifier parameter, so Shift is added here to agree with the
  // key code.
  if (key == TNamedKey::BackTab) {
    event.ControlKeyState |= kbLeftShift;
  }
  return event;
}

bool TildeKey(int number, TNamedKey& key) {
  for (const TTildeKey& entry : kTildeKeys) {
    if (entry.Number == number) {
      key = entry.Key;
      return true;
    }
  }
  // KEY is left unset here, so a caller must test the result before using it.
  return false;
}

TKeyDownEvent CharKeyEvent(std::string_view character) {
  TKeyDownEvent event;
  if (character.empty()) {
    return event;
  }
  // Without the cast, a signed char would make UTF-8 lead bytes negative, and the test below would
  // take them for control bytes.
  auto byte = static_cast<uint8_t>(character[0]);
  if (byte < 0x20 || byte == 0x7F) {
    for (const TControlKey& entry : kControlKeys) {
      if (entry.Byte == byte) {
        event.KeyCode = entry.Code;
        return event;
      }
    }
    // Ctrl-A .. Ctrl-Z and Ctrl-\ ] ^ _ arrive as their bytes; NUL is no key.
    event.KeyCode = byte;
    return event;
  }
  if (byte < 0x80) {
    event.KeyCode = KeyCodeOf(static_cast<char>(byte));
    // The terminal sends only the character, so Shift is inferred, and only for capitals: "A" gets
    // the bit, "!" does not.
    if (byte >= 'A' && byte <= 'Z') {
      event.ControlKeyState = kbLeftShift;
    }
    SetText(event, character.substr(0, 1));
    return event;
  }
  // C1 controls (U+0080..U+009F as UTF-8) are no typed text.
  if (byte == 0xC2 && character.size() >= 2 && static_cast<uint8_t>(character[1]) <= 0x9F) {
    // For example, C2 85 ends here without code or text, while C2 A9 goes on as typed text.
    return event;
  }
  // This code is shared by all characters beyond ASCII; only Text tells them apart.
  event.KeyCode = kbUnicodeChar;
  SetText(event, character);
  return event;
}

TKeyDownEvent AltCharKeyEvent(std::string_view character) {
  TKeyDownEvent event;
  if (character.empty()) {
    return event;
  }
  auto byte = static_cast<uint8_t>(character[0]);
  if (byte < 0x20 || byte == 0x7F) {
    for (const TControlKey& entry : kAltControlKeys) {
      if (entry.Byte == byte) {
        event.KeyCode = entry.Code;
        // ESC ESC gives a plain Esc without the Alt bit.
        event.ControlKeyState = entry.Code == kbEsc ? 0 : kbAltShift;
        return event;
      }
    }
    // Bytes missing from the Alt table keep their plain code and gain the Alt bit; Enter (0x0D) is
    // one of them.
    event = CharKeyEvent(character);
    event.ControlKeyState |= kbAltShift;
    return event;
  }
  if (byte < 0x80) {
    uint16_t code = GetAltCode(static_cast<char>(byte));
    // An Alt code goes out without text. A character that has none falls through to its plain
    // event, which keeps its text.
    if (code != kbNoKey) {
      event.KeyCode = code;
      event.ControlKeyState = kbAltShift;
      return event;
    }
  }
  event = CharKeyEvent(character);
  // Or-ing keeps the Shift bit that CharKeyEvent may have set for a capital.
  event.ControlKeyState |= kbAltShift;
  return event;
}
