// Hot-key extraction and matching for "~"-marked titles.
#include "framework/controls/hot_key.h"

#include <cctype>

#include "framework/core/keys.h"

char HotKey(std::string_view title) {
  std::size_t p = title.find('~');
  if (p == std::string_view::npos || p + 1 >= title.size()) {
    return 0;
  }
  unsigned char c = static_cast<unsigned char>(title[p + 1]);
  if (c < 0x20 || c >= 0x7F || c == '~') {
    return 0;
  }
  return static_cast<char>(std::toupper(c));
}

bool IsAltHotKey(const TEvent& event, char hotKey) {
  return hotKey != 0 && event.What == evKeyDown && event.KeyDown.KeyCode != kbNoKey &&
         GetAltCode(hotKey) == event.KeyDown.KeyCode;
}

bool IsPlainHotKey(const TEvent& event, char hotKey) {
  if (hotKey == 0 || event.What != evKeyDown) {
    return false;
  }
  unsigned char c = event.KeyDown.CharCode();
  if (c < 0x20 || c >= 0x7F) {
    return false;
  }
  // Alt+letter carries no character; a character with Ctrl or Alt held is not a plain key.
  if ((event.KeyDown.ControlKeyState & (kbCtrlShift | kbAltShift)) != 0) {
    return false;
  }
  return std::toupper(c) == static_cast<unsigned char>(hotKey);
}
