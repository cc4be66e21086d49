// The escape sequences of the input decoder: CSI (ESC [) and SS3 (ESC O) keys with their
// modifiers, the Linux console's function keys, and SGR and X10 mouse reports. Replies that
// name no key (focus, cursor and device reports, and the control strings OSC, DCS, APC and PM)
// are read whole and dropped. See input_decoder.h; the key codes come from key_table.h.
#include <algorithm>

#include "framework/core/keys.h"
#include "framework/terminal/input_decoder.h"
#include "framework/terminal/key_table.h"

namespace {

// A sequence longer than this is no key any terminal sends; it is dropped.
constexpr std::size_t kLongestSequence = 48;
// A control string longer than this is no reply to anything keldor asks; what came is dropped.
constexpr std::size_t kLongestString = 4096;
constexpr char kBel = '\x07';
constexpr char kEsc = '\x1b';
// Parameters beyond this are ignored (and numbers are capped) so that nothing overflows.
constexpr int kMaxParameters = 4;
constexpr int kMaxNumber = 100000;

struct TParameters {
  int Values[kMaxParameters] = {};
  int Count = 0;

  int Get(int i, int fallback) const { return i < Count && Values[i] > 0 ? Values[i] : fallback; }
};

// Reads "n;n;n" (colon sub-parameters are skipped) from the parameter bytes.
TParameters ReadParameters(std::string_view text) {
  TParameters p;
  bool sub = false;
  bool any = false;
  for (char c : text) {
    if (c == ';') {
      if (p.Count < kMaxParameters) {
        ++p.Count;
      }
      sub = false;
      any = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && p.Count < kMaxParameters) {
      int& v = p.Values[p.Count];
      v = v >= kMaxNumber ? kMaxNumber : v * 10 + (c - '0');
      any = true;
    }
  }
  if ((any || !text.empty()) && p.Count < kMaxParameters) {
    ++p.Count;
  }
  return p;
}

void SetNamedKey(TInputItem& item, TNamedKey key, uint16_t state) {
  item.Kind = TInputKind::Key;
  item.KeyDown = NamedKeyEvent(key, state);
}

// An SGR (1006) or X10 mouse report from its button byte, position (from 1) and final.
void SetMouse(TInputItem& item, int code, int x, int y, bool release) {
  item.Kind = TInputKind::Mouse;
  TMouseReport& m = item.Mouse;
  m = {};
  m.Where = {x > 0 ? x - 1 : 0, y > 0 ? y - 1 : 0};
  if (code & 4) {
    m.ControlKeyState |= kbLeftShift;
  }
  if (code & 8) {
    m.ControlKeyState |= kbAltShift;
  }
  if (code & 16) {
    m.ControlKeyState |= kbCtrlShift;
  }
  constexpr uint8_t kButtons[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
  int low = code & 3;
  if (code & 64) {
    m.Action = TMouseReport::Wheel;
    m.WheelDelta = low == 0 ? -1 : (low == 1 ? 1 : 0);
    return;
  }
  m.Button = (code & 128) ? 0 : kButtons[low];
  if (code & 32) {
    m.Action = TMouseReport::Move;
  } else if (release || low == 3) {
    m.Action = TMouseReport::Release;
  } else {
    m.Action = TMouseReport::Press;
  }
}

}  // namespace

TInputDecoder::TParse TInputDecoder::ParseCsi(std::string_view s, TInputItem& item,
                                              std::size_t& used, uint16_t extra) const {
  // s = ESC [ ...
  if (s.size() < 3) {
    return TParse::Incomplete;
  }
  if (s[2] == 'M') {
    // X10 mouse: three bytes, each offset by 32.
    if (s.size() < 6) {
      return TParse::Incomplete;
    }
    used = 6;
    int code = static_cast<uint8_t>(s[3]) - 32;
    int x = static_cast<uint8_t>(s[4]) - 32;
    int y = static_cast<uint8_t>(s[5]) - 32;
    if (code < 0 || x < 1 || y < 1) {
      return TParse::Skip;
    }
    SetMouse(item, code, x, y, false);
    return TParse::Item;
  }
  if (s[2] == '[') {
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (s.size() < 4) {
      return TParse::Incomplete;
    }
    used = 4;
    if (s[3] >= 'A' && s[3] <= 'E') {
      SetNamedKey(item, static_cast<TNamedKey>(static_cast<int>(TNamedKey::F1) + (s[3] - 'A')),
                  extra);
      return TParse::Item;
    }
    return TParse::Skip;
  }
  // Parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, one final byte 40h-7Eh.
  std::size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) {
    ++i;
  }
  std::size_t parametersEnd = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) {
    ++i;
  }
  if (i >= s.size()) {
    if (i >= kLongestSequence) {
      used = i;
      return TParse::Skip;
    }
    return TParse::Incomplete;
  }
  char final = s[i];
  if (final < 0x40 || final > 0x7E) {
    // A broken sequence: drop what came so far and read the odd byte afresh.
    used = i;
    return TParse::Skip;
  }
  used = i + 1;
  std::string_view parameters = s.substr(2, parametersEnd - 2);
  std::string_view intermediates = s.substr(parametersEnd, i - parametersEnd);
  if (!parameters.empty() && parameters[0] == '<') {
    if (final != 'M' && final != 'm') {
      return TParse::Skip;
    }
    TParameters p = ReadParameters(parameters.substr(1));
    if (p.Count < 3) {
      return TParse::Skip;
    }
    SetMouse(item, p.Values[0], p.Values[1], p.Values[2], final == 'm');
    item.Mouse.ControlKeyState |= extra;
    return TParse::Item;
  }
  if (!intermediates.empty() ||
      (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';'))) {
    // Private replies and sequences with intermediates name no key.
    return TParse::Skip;
  }
  TParameters p = ReadParameters(parameters);
  uint16_t state = static_cast<uint16_t>(extra | ModifierState(p.Get(1, 1)));
  TNamedKey key;
  switch (final) {
    case 'A':
      SetNamedKey(item, TNamedKey::Up, state);
      return TParse::Item;
    case 'B':
      SetNamedKey(item, TNamedKey::Down, state);
      return TParse::Item;
    case 'C':
      SetNamedKey(item, TNamedKey::Right, state);
      return TParse::Item;
    case 'D':
      SetNamedKey(item, TNamedKey::Left, state);
      return TParse::Item;
    case 'H':
      SetNamedKey(item, TNamedKey::Home, state);
      return TParse::Item;
    case 'F':
      SetNamedKey(item, TNamedKey::End, state);
      return TParse::Item;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // "CSI 1;m R" is Alt-F3 and the like; "CSI row;col R" is a cursor report.
      if (p.Get(0, 1) != 1) {
        return TParse::Skip;
      }
      SetNamedKey(item, static_cast<TNamedKey>(static_cast<int>(TNamedKey::F1) + (final - 'P')),
                  state);
      return TParse::Item;
    case 'Z':
      SetNamedKey(item, TNamedKey::BackTab, state);
      return TParse::Item;
    case '~':
    case '$':
    case '^':
    case '@':
      if (!TildeKey(p.Get(0, 0), key)) {
        return TParse::Skip;
      }
      // rxvt marks Shift with "$", Ctrl with "^" and both with "@".
      if (final == '$' || final == '@') {
        state |= kbLeftShift;
      }
      if (final == '^' || final == '@') {
        state |= kbCtrlShift;
      }
      SetNamedKey(item, key, state);
      return TParse::Item;
    default:
      // Focus reports, cursor reports and the like are not input for the views.
      return TParse::Skip;
  }
}

TInputDecoder::TParse TInputDecoder::ParseSs3(std::string_view s, TInputItem& item,
                                              std::size_t& used, uint16_t extra) const {
  // s = ESC O [modifier digits] final
  std::size_t i = 2;
  while (i < s.size() && i < 6 && s[i] >= '0' && s[i] <= '9') {
    ++i;
  }
  if (i >= s.size()) {
    return TParse::Incomplete;
  }
  used = i + 1;
  TParameters p = ReadParameters(s.substr(2, i - 2));
  uint16_t state = static_cast<uint16_t>(extra | ModifierState(p.Get(0, 1)));
  char final = s[i];
  struct TSs3Key {
    char Final;
    TNamedKey Key;
  };
  static constexpr TSs3Key kSs3Keys[] = {
      {'A', TNamedKey::Up},   {'B', TNamedKey::Down}, {'C', TNamedKey::Right},
      {'D', TNamedKey::Left}, {'H', TNamedKey::Home}, {'F', TNamedKey::End},
      {'P', TNamedKey::F1},   {'Q', TNamedKey::F2},   {'R', TNamedKey::F3},
      {'S', TNamedKey::F4},
  };
  for (const TSs3Key& entry : kSs3Keys) {
    if (entry.Final == final) {
      SetNamedKey(item, entry.Key, state);
      return TParse::Item;
    }
  }
  // The keypad in application mode sends SS3 with a letter for each key.
  static constexpr char kKeypad[] = "j*k+l,m-n.o/p0q1r2s3t4u5v6w7x8y9X=";
  for (const char* k = kKeypad; *k != 0; k += 2) {
    if (*k == final) {
      char ch = k[1];
      item.Kind = TInputKind::Key;
      item.KeyDown = CharKeyEvent(std::string_view(&ch, 1));
      if (ch == '-') {
        item.KeyDown.KeyCode = kbGrayMinus;
      } else if (ch == '+') {
        item.KeyDown.KeyCode = kbGrayPlus;
      }
      item.KeyDown.ControlKeyState |= state;
      return TParse::Item;
    }
  }
  if (final == 'M') {
    item.Kind = TInputKind::Key;
    item.KeyDown = CharKeyEvent("\r");
    item.KeyDown.ControlKeyState |= state;
    return TParse::Item;
  }
  return TParse::Skip;
}

TInputDecoder::TParse TInputDecoder::ParseString(std::string_view s, TInputItem& item,
                                                 std::size_t& used, bool flush) const {
  // s = ESC introducer text (BEL | ESC \). The introducer alone in its read, or with nothing
  // after it in time, is the Alt key of that character.
  if (ReadEndsAt(2) || (s.size() == 2 && flush)) {
    TParse alt = ParseChar(s.substr(1, 1), item, used, flush, true);
    used += 1;
    return alt;
  }
  for (std::size_t i = 2; i < s.size() && i < kLongestString; ++i) {
    if (s[i] == kBel) {
      used = i + 1;
      return TParse::Skip;
    }
    if (s[i] == kEsc) {
      if (i + 1 == s.size()) {
        break;
      }
      // ST ends the string; any other escape means it was cut off and starts afresh.
      used = s[i + 1] == '\\' ? i + 2 : i;
      return TParse::Skip;
    }
  }
  if (s.size() >= kLongestString || flush) {
    used = std::min(s.size(), kLongestString);
    return TParse::Skip;
  }
  return TParse::Incomplete;
}
