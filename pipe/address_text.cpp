// Parsing of the address text; see address_text.h. Digits of either case are taken, as a
// hexadecimal reader takes them; the length and the colon are checked, not assumed.
#include "pipe/address_text.h"

namespace siphonex {

namespace {

int HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  return -1;
}

std::optional<std::uint16_t> HexWordValue(std::string_view digits) {
  unsigned value = 0;
  for (char digit : digits) {
    const int digit_value = HexDigitValue(digit);
    if (digit_value < 0) {
      return std::nullopt;
    }
    value = value * 16 + static_cast<unsigned>(digit_value);
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<TRecordAddress> ParseAddress(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') {
    return std::nullopt;
  }
  const std::optional<std::uint16_t> segment = HexWordValue(text.substr(0, 4));
  const std::optional<std::uint16_t> offset = HexWordValue(text.substr(5, 4));
  if (!segment || !offset) {
    return std::nullopt;
  }
  return TRecordAddress{*segment, *offset};
}

}  // namespace siphonex
