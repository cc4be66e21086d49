// UTF-8 decoding and encoding around the platform's upper-case table; see upcase.h.
#include "support/upcase.h"

#include "platform/case_table.h"

namespace {

// Decodes the sequence at text[at]; returns its length, 0 when it is not valid UTF-8.
std::size_t Decode(std::string_view text, std::size_t at, char32_t& value) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The smallest value that needs the chosen length; the check after the loop uses it to refuse
  // longer spellings of smaller values, such as E0 80 AF for 2F.
  char32_t minimum = 0;
  if (lead < 0x80) {
    value = lead;
    return 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before the loop would read past it.
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    // Each continuation byte adds six low bits: C3 A4 starts as 3 and gives (3 << 6) | 0x24 =
    // 0xE4.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return 0;
  }
  return length;
}

// Appends one to four bytes, by the same ranges as Decode. It checks nothing itself, so the value
// must be a valid character, which UpCaseChar keeps true for decoded ones.
void Encode(char32_t value, std::string& out) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

bool InitUpCase() { return InitCaseTable(); }

char32_t UpCaseChar(char32_t c) {
  const char32_t upper = UpperCaseOf(c);
  // A table entry outside Unicode would not encode back; keep the character then.
  return (upper > 0x10FFFF || (upper >= 0xD800 && upper < 0xE000)) ? c : upper;
}

std::string UpCaseStr(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t value = 0;
    const std::size_t length = Decode(text, at, value);
    if (length == 0) {
      // Only one byte is copied, so decoding resumes at the next one: in C0 AF c both bytes pass
      // singly and the c is still raised.
      result += text[at];
      ++at;
      continue;
    }
    Encode(UpCaseChar(value), result);
    at += length;
  }
  return result;
}
