// Key-code helpers over the PC keyboard's scan-code layout.
#include "framework/core/keys.h"

#include <cctype>

namespace {

// Scan codes of the letters a..z on a PC keyboard.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The two characters on one key share a scan code; only the low byte of the key code tells them
// apart.
struct PunctuationKey {
  char Plain;
  char Shifted;
  uint8_t Scan;
};
constexpr PunctuationKey kPunctuation[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},  {' ', ' ', 0x39},
};

struct ArrowKey {
  uint16_t Ctrl;
  uint16_t Arrow;
};
// Ctrl is compared with the low byte alone, so it must be a code whose high byte is zero.
constexpr ArrowKey kWordStar[] = {
    {kbCtrlS, kbLeft}, {kbCtrlD, kbRight}, {kbCtrlE, kbUp},   {kbCtrlX, kbDown},
    {kbCtrlA, kbHome}, {kbCtrlF, kbEnd},   {kbCtrlG, kbDel},  {kbCtrlV, kbIns},
    {kbCtrlR, kbPgUp}, {kbCtrlC, kbPgDn},  {kbCtrlH, kbBack},
};

}  // namespace

uint16_t GetAltCode(char c) {
  // The cast to unsigned char comes first because toupper is undefined for negative values other
  // than EOF.
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') {
    return static_cast<uint16_t>(kLetterScan[u - 'A'] << 8);
  }
  if (u >= '1' && u <= '9') {
    // The Alt+digit codes 1 to 9 are 0x100 apart: '3' gives 0x7800 + 0x0200 = 0x7A00, kbAlt3.
    return static_cast<uint16_t>(kbAlt1 + ((u - '1') << 8));
  }
  if (u == '0') {
    return kbAlt0;
  }
  if (u == '-') {
    return kbAltMinus;
  }
  if (u == '=') {
    return kbAltEqual;
  }
  if (u == ' ') {
    return kbAltSpace;
  }
  return kbNoKey;
}

char GetAltChar(uint16_t keyCode) {
  // Alt codes have a zero low byte. Without this test plain 'a' (0x1E61) would pass for Alt+A
  // (0x1E00), as both have the same scan code.
  if ((keyCode & 0xFF) != 0) {
    return 0;
  }
  uint8_t scan = static_cast<uint8_t>(keyCode >> 8);
  for (int i = 0; i < 26; ++i) {
    if (kLetterScan[i] == scan) {
      return static_cast<char>('A' + i);
    }
  }
  // Reverses GetAltCode's digit arithmetic: 0x7A00 is two steps above kbAlt1, hence '3'.
  if (keyCode >= kbAlt1 && keyCode <= kbAlt9) {
    return static_cast<char>('1' + ((keyCode - kbAlt1) >> 8));
  }
  switch (keyCode) {
    case kbAlt0:
      return '0';
    case kbAltMinus:
      return '-';
    case kbAltEqual:
      return '=';
    case kbAltSpace:
      return ' ';
    default:
      return 0;
  }
}

uint16_t KeyCodeOf(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // The ASCII limit keeps the table index within 0 to 25 even if the locale counts higher bytes as
  // letters. Case survives in the low byte: 'a' is 0x1E61, 'A' is 0x1E41.
  if (std::isalpha(u) && u < 0x80) {
    return static_cast<uint16_t>(kLetterScan[std::tolower(u) - 'a'] << 8 | u);
  }
  for (const PunctuationKey& key : kPunctuation) {
    if (key.Plain == c || key.Shifted == c) {
      return static_cast<uint16_t>(key.Scan << 8 | u);
    }
  }
  // Control characters and bytes above ASCII end here with a scan code of zero.
  return u;
}

uint16_t CtrlToArrow(uint16_t keyCode) {
  for (const ArrowKey& key : kWordStar) {
    // The high byte must be zero, so a code that already has a scan code passes through: 0x0008
    // becomes kbBack, while kbBack itself (0x0E08) is returned unchanged.
    if ((keyCode & 0xFF) == key.Ctrl && (keyCode >> 8) == 0) {
      return key.Arrow;
    }
  }
  return keyCode;
}
