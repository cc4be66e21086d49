// UTF-8 decoding for the screen, with code page 437 glyphs for everything unprintable.
#include "framework/core/text.h"

namespace {

// Code page 437 as Unicode; index is the byte.
constexpr char32_t kCp437[256] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Ranges of East Asian wide and full-width characters (and wide emoji), first and last.
struct Range {
  char32_t First;
  char32_t Last;
};
// The ranges must stay in ascending order without overlaps, both ends inclusive, because CharWidth
// stops at the first range that starts above its character.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Consumes just one byte, whatever length the lead byte announced, so decoding resumes at the very
// next byte. For 0xE4 followed by 'A' the result is the glyph for 0xE4 and then a normal 'A';
// nothing after the bad byte is swallowed.
TDecodedChar Invalid(uint8_t byte) { return {Cp437Glyph(byte), 1, 1}; }

// The characters that reorder the text around them (bidirectional marks, embeddings, overrides
// and isolates): a file name or a result line could use them to show something else than it
// holds, so they are shown as the replacement character.
bool IsBidiControl(char32_t ch) {
  return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x202A && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069);
}

}  // namespace

char32_t Cp437Glyph(uint8_t byte) { return kCp437[byte]; }

// Covers the codes below 0x20, DEL (0x7F) and the C1 range 0x80 to 0x9F. DecodeChar replaces all
// of these with glyphs.
bool IsControlChar(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

int CharWidth(char32_t ch) {
  // 0x1100 is where kWide begins, so the common scripts below it skip the search. A new range
  // starting lower would need this bound lowered too.
  if (ch < 0x1100) {
    return 1;
  }
  for (const Range& r : kWide) {
    // CH lies in the gap before this range, and later ranges start higher still, so it can't be
    // wide.
    if (ch < r.First) {
      return 1;
    }
    if (ch <= r.Last) {
      return 2;
    }
  }
  return 1;
}

// TEXT must not be empty, as its first byte is read unconditionally. The result always consumes at
// least one byte, which is what lets TextWidth and VisibleText loop until the text runs out.
// Malformed input never fails; it comes back as a one-cell glyph.
TDecodedChar DecodeChar(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  uint8_t b0 = s[0];
  if (b0 < 0x80) {
    // An escape byte, 0x1B, becomes the left arrow U+2190, so it never reaches the screen as a
    // control code.
    return {IsControlChar(b0) ? Cp437Glyph(b0) : char32_t(b0), 1, 1};
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  // The top bits of the lead byte give the sequence length, and the rest start the code point. MIN
  // is the smallest code point that needs this length, used below to reject overlong forms.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte without a lead (0x80 to 0xBF), or a byte from 0xF8 up, which starts no
    // valid sequence.
    return Invalid(b0);
  }
  // The text ends inside the sequence; this test must come before the loop, which reads up to
  // s[len - 1].
  if (n < len) {
    return Invalid(b0);
  }
  for (std::size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      return Invalid(b0);
    }
    // Each continuation byte adds six bits. For E4 B8 AD the value goes from 0x4 to 0x138 to
    // 0x4E2D.
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Rejects overlong forms, values past the Unicode limit and surrogates. C0 AF would decode to
  // 0x2F, a slash, but that is below the minimum of 0x80, so its bytes are shown as two separate
  // glyphs.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return Invalid(b0);
  }
  // The whole sequence is consumed here, unlike in Invalid: C2 9B is one cell showing the glyph
  // for 0x9B.
  if (IsControlChar(cp)) {
    // A C1 control written as UTF-8: show the glyph of its code as a byte.
    return {Cp437Glyph(static_cast<uint8_t>(cp)), len, 1};
  }
  if (IsBidiControl(cp)) {
    return {U'\uFFFD', len, 1};
  }
  return {cp, len, CharWidth(cp)};
}

// Counts cells, not bytes or characters: "a" followed by U+4E2D is four bytes and three cells. It
// must agree with DecodeChar, which also gives every byte below 0x80 a width of one.
int TextWidth(std::string_view text) {
  int width = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++width;  // ASCII, a control byte too, takes one cell
      ++at;
      continue;
    }
    TDecodedChar d = DecodeChar(text.substr(at));
    width += d.Width;
    at += d.Bytes;
  }
  return width;
}

// Encodes CH without checking it, so the caller must pass a valid code point. The first byte
// carries the length marker and the top bits, each later byte six more bits: U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    // Four bytes for code points from 0x10000 up: U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Turns raw bytes into valid UTF-8 that shows what the screen would show, with control bytes as
// glyphs and bidirectional controls as U+FFFD. A second pass changes nothing, since none of the
// replacements is itself replaced.
std::string VisibleText(std::string_view text) {
  std::string out;
  // Only a starting size: one stray byte can become a glyph of up to three bytes, so the result
  // may outgrow the input.
  out.reserve(text.size());
  while (!text.empty()) {
    TDecodedChar d = DecodeChar(text);
    AppendUtf8(out, d.Ch);
    text.remove_prefix(d.Bytes);
  }
  return out;
}
