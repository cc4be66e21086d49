// Newline counting with SSE2 (every x86-64 has it): sixteen comparisons per step, summed in byte
// lanes and folded into 64-bit totals before a lane can overflow.
#include "grep/line_count.h"

#include <emmintrin.h>

namespace grepcom {

uint64_t CountNewlines(const char* data, size_t length) {
  uint64_t total = 0;
  size_t pos = 0;
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (pos + 16 <= length) {
    __m128i lanes = _mm_setzero_si128();
    // At most 255 steps before the byte lanes are folded.
    size_t steps = (length - pos) / 16;
    if (steps > 255) {
      steps = 255;
    }
    for (size_t k = 0; k < steps; ++k) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, newline));
      pos += 16;
    }
    __m128i sums = _mm_sad_epu8(lanes, zero);
    total += static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  for (; pos < length; ++pos) {
    total += data[pos] == '\n';
  }
  return total;
}

}  // namespace grepcom
