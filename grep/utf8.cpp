// UTF-8 decoding and validation. The validity check skips ASCII sixteen bytes at a time, which
// is what nearly all source text is, and decodes strictly only around other bytes.
#include "grep/utf8.h"

#include <emmintrin.h>

#include <cstring>

namespace grepcom {

// On failure `code` keeps its old value, and the zero return gives a caller nothing to advance by.
size_t DecodeUtf8(std::string_view text, uint32_t& code) {
  if (text.empty()) {
    return 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  unsigned char lead = p[0];
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  size_t length = 0;
  uint32_t value = 0;
  uint32_t minimum = 0;
  // C0 and C1 could only start overlong forms of ASCII, and 80 to BF only continue a character, so
  // they fail in the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to p[length - 1].
  if (text.size() < length) {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) {
      return 0;
    }
    // Six bits join per byte: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    value = (value << 6) | (p[i] & 0x3F);
  }
  // Some bad values pass the lead test: E0 80 80 gives 0, below 0x800, and ED A0 80 gives the
  // surrogate 0xD800.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  code = value;
  return length;
}

// Checks no range: only non-surrogate codes up to 0x10FFFF are sure to decode back.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsValidUtf8(const char* data, size_t length) {
  size_t pos = 0;
  while (pos < length) {
    if (pos + 16 <= length) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
      // The mask gathers the top bit of each byte, so zero means sixteen ASCII bytes.
      if (_mm_movemask_epi8(block) == 0) {
        pos += 16;
        continue;
      }
    }
    if (static_cast<unsigned char>(data[pos]) < 0x80) {
      ++pos;
      continue;
    }
    uint32_t code = 0;
    size_t step = DecodeUtf8(std::string_view(data + pos, length - pos), code);
    if (step == 0) {
      return false;
    }
    // Steps over the whole character, so the next block never starts inside one.
    pos += step;
  }
  return true;
}

}  // namespace grepcom
