// The terminal input parser; see input_decoder.h. Every path consumes at least one byte or
// reports that it needs more, so arbitrary input can neither loop nor grow the buffer for ever.
#include "framework/terminal/input_decoder.h"

#include "framework/core/keys.h"
#include "framework/terminal/key_table.h"

namespace {

constexpr char kEsc = '\x1b';

// Length of the UTF-8 character that starts with LEAD; 0 for a byte that starts none.
std::size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

bool ValidUtf8(std::string_view s) {
  auto b0 = static_cast<uint8_t>(s[0]);
  auto b1 = static_cast<uint8_t>(s[1]);
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) ||
      (b0 == 0xF4 && b1 > 0x8F)) {
    return false;
  }
  for (std::size_t i = 1; i < s.size(); ++i) {
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
      return false;
    }
  }
  return true;
}

}  // namespace

void TInputDecoder::Feed(std::string_view bytes) {
  if (Start > 0 && Start >= Buffer.size() / 2) {
    Buffer.erase(0, Start);
    for (std::size_t& at : ReadStarts) {
      at -= Start;
    }
    Start = 0;
  }
  if (bytes.empty()) {
    return;
  }
  if (Start < Buffer.size()) {
    ReadStarts.push_back(Buffer.size());
  }
  Buffer.append(bytes);
}

bool TInputDecoder::ReadEndsAt(std::size_t offset) const {
  for (std::size_t at : ReadStarts) {
    if (at == Start + offset) {
      return true;
    }
  }
  return false;
}

bool TInputDecoder::Next(TInputItem& item, bool flush) {
  while (Start < Buffer.size()) {
    std::string_view rest(Buffer.data() + Start, Buffer.size() - Start);
    std::size_t used = 0;
    TParse result = Parse(rest, item, used, flush);
    if (result == TParse::Incomplete) {
      return false;
    }
    Start += used > 0 ? used : 1;
    std::erase_if(ReadStarts, [this](std::size_t at) { return at <= Start; });
    if (result == TParse::Item) {
      return true;
    }
  }
  Buffer.clear();
  Start = 0;
  ReadStarts.clear();
  return false;
}

TInputDecoder::TParse TInputDecoder::Parse(std::string_view s, TInputItem& item, std::size_t& used,
                                           bool flush) const {
  if (s[0] == kEsc) {
    return ParseEscape(s, item, used, flush);
  }
  return ParseChar(s, item, used, flush, false);
}

TInputDecoder::TParse TInputDecoder::ParseEscape(std::string_view s, TInputItem& item,
                                                 std::size_t& used, bool flush) const {
  if (s.size() == 1) {
    if (!flush) {
      return TParse::Incomplete;
    }
    used = 1;
    item.Kind = TInputKind::Key;
    item.KeyDown = CharKeyEvent(s.substr(0, 1));
    return TParse::Item;
  }
  char second = s[1];
  if (second == '[' || second == 'O') {
    TParse result = second == '[' ? ParseCsi(s, item, used, 0) : ParseSs3(s, item, used, 0);
    if (result != TParse::Incomplete) {
      return result;
    }
    if (!flush) {
      return TParse::Incomplete;
    }
    if (s.size() == 2) {
      // Nothing followed in time: the user typed Alt-[ or Alt-O.
      TParse alt = ParseChar(s.substr(1), item, used, flush, true);
      used += 1;
      return alt;
    }
    used = s.size();
    return TParse::Skip;
  }
  if (second == kEsc) {
    // ESC before a sequence is Alt with that key (rxvt and others); ESC ESC alone is Esc.
    if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
      std::string_view inner = s.substr(1);
      TParse result = s[2] == '[' ? ParseCsi(inner, item, used, kbAltShift)
                                  : ParseSs3(inner, item, used, kbAltShift);
      if (result == TParse::Incomplete) {
        if (!flush) {
          return result;
        }
        used = s.size();
        return TParse::Skip;
      }
      used += 1;
      return result;
    }
    if (s.size() == 2 && !flush) {
      return TParse::Incomplete;
    }
    used = 1;
    item.Kind = TInputKind::Key;
    item.KeyDown = CharKeyEvent(s.substr(0, 1));
    return TParse::Item;
  }
  if (second == ']' || second == 'P' || second == '_' || second == '^') {
    return ParseString(s, item, used, flush);
  }
  if (ReadEndsAt(1)) {
    // ESC, then a key in a later read: the user pressed Esc and then that key.
    used = 1;
    item.Kind = TInputKind::Key;
    item.KeyDown = CharKeyEvent(s.substr(0, 1));
    return TParse::Item;
  }
  TParse result = ParseChar(s.substr(1), item, used, flush, true);
  if (result == TParse::Incomplete) {
    return result;
  }
  used += 1;
  return result;
}

TInputDecoder::TParse TInputDecoder::ParseChar(std::string_view s, TInputItem& item,
                                               std::size_t& used, bool flush, bool alt) const {
  auto lead = static_cast<uint8_t>(s[0]);
  std::size_t length = Utf8Length(lead);
  if (length == 0) {
    used = 1;
    return TParse::Skip;
  }
  if (s.size() < length) {
    // The rest of the character may still come, unless a byte already shows it cannot.
    for (std::size_t i = 1; i < s.size(); ++i) {
      if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
        used = 1;
        return TParse::Skip;
      }
    }
    if (!flush) {
      return TParse::Incomplete;
    }
    used = s.size();
    return TParse::Skip;
  }
  std::string_view character = s.substr(0, length);
  if (length > 1 && !ValidUtf8(character)) {
    used = 1;
    return TParse::Skip;
  }
  used = length;
  item.Kind = TInputKind::Key;
  item.KeyDown = alt ? AltCharKeyEvent(character) : CharKeyEvent(character);
  return item.KeyDown.KeyCode == kbNoKey ? TParse::Skip : TParse::Item;
}
