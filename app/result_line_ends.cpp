// The line-end marks of result_line_ends.h, 16 bytes at a time where the machine has SSE2.
#include "app/result_line_ends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Marks the CR and LF bytes among 64 bytes of text, comparing four chunks of 16, or going through
// the byte-wise overload without SSE2.
std::uint64_t LineEndMask(const char* p) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
    // Widened to 64 bits before the shift, since parts 2 and 3 move by 32 and 48.
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
            << (16 * part);
  }
#else
  mask = LineEndMask(p, 64);
#endif
  return mask;
}

std::uint64_t LineEndMask(const char* p, std::size_t count) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < count; ++i) {
    mask |= static_cast<std::uint64_t>(p[i] == '\r' || p[i] == '\n') << i;
  }
  return mask;
}
