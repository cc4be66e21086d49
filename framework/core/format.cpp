// FormatStr: printf-style fields over a typed argument list.
#include "framework/core/format.h"

#include <algorithm>
#include <vector>

namespace {

// No field is wider than a counted string; the format text may come from a stored resource.
constexpr int kMaxWidth = 255;

// WIDTH is a minimum counted in bytes, so a longer text comes back whole, never cut. Left
// alignment pads with spaces even when FILL is '0', because trailing zeros would change the
// number.
std::string Pad(std::string text, int width, bool left, char fill) {
  if (static_cast<int>(text.size()) >= width) {
    return text;
  }
  std::string padding(static_cast<std::size_t>(width) - text.size(), fill);
  if (left) {
    return text + std::string(padding.size(), ' ');
  }
  // The sign goes before the zeros: "-5" in width 4 becomes "-005", not "00-5".
  if (fill == '0' && !text.empty() && text[0] == '-') {
    return "-" + padding + text.substr(1);
  }
  return padding + text;
}

// Only base 10 shows a sign; in base 16 a negative value appears as its 64-bit two's complement,
// so -1 gives sixteen f digits.
std::string Number(long long value, int base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  bool negative = value < 0 && base == 10;
  // Negating in unsigned arithmetic keeps the smallest long long defined, where -value would
  // overflow.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                  : static_cast<unsigned long long>(value);
  std::string out;
  // The body runs at least once, so zero yields "0" rather than an empty string.
  do {
    out.insert(out.begin(), digits[v % static_cast<unsigned>(base)]);
    v /= static_cast<unsigned>(base);
  } while (v != 0);
  return negative ? "-" + out : out;
}

}  // namespace

std::string FormatStr(std::string_view format, std::initializer_list<TFormatArg> args) {
  std::vector<TFormatArg> list(args);
  std::size_t next = 0;
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    // START stays on the '%' so that a field which can't be filled is echoed in full, flags and
    // width included.
    std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    char fill = ' ';
    while (i < format.size() && (format[i] == '-' || format[i] == '0')) {
      if (format[i] == '-') {
        left = true;
      } else {
        fill = '0';
      }
      ++i;
    }
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      // Clamping after each digit, not at the end, keeps a long run of digits from overflowing the
      // int.
      width = std::min(width * 10 + (format[i] - '0'), kMaxWidth);
      ++i;
    }
    // The format ended before a conversion letter, so the unfinished field is shown as text.
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    char kind = format[i++];
    std::string_view field = format.substr(start, i - start);
    if (next >= list.size()) {
      out.append(field);
      continue;
    }
    const TFormatArg& arg = list[next];
    const long long* number = std::get_if<long long>(&arg);
    const std::string_view* text = std::get_if<std::string_view>(&arg);
    std::string piece;
    bool ok = true;
    switch (kind) {
      case 'd':
        ok = number != nullptr;
        if (ok) {
          piece = Number(*number, 10, false);
        }
        break;
      case 'x':
      case 'X':
        ok = number != nullptr;
        if (ok) {
          piece = Number(*number, 16, kind == 'X');
        }
        break;
      case 'c':
        ok = number != nullptr;
        if (ok) {
          piece = std::string(1, static_cast<char>(*number));
        }
        break;
      case 's':
        ok = text != nullptr;
        if (ok) {
          piece = std::string(*text);
        }
        // A '0' flag has no effect on strings; they are padded with blanks.
        fill = ' ';
        break;
      default:
        ok = false;
    }
    // NEXT isn't advanced here, so the argument stays for the following field: "%d %s" with the
    // single argument "ab" gives "%d ab".
    if (!ok) {
      out.append(field);
      continue;
    }
    ++next;
    out += Pad(std::move(piece), width, left, fill);
  }
  return out;
}
