// The marks of result_line_ends.h, 16 bytes at a time where the machine has SSE2.
#include "app/results/read/result_line_ends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Tests all 64 bytes at P, in four 16-byte loads that need no alignment or through the byte loop
// below, so WalkLineEnds takes the counted form for a shorter rest.
TLineMasks LineMasks(const char* p) {
#if defined(__SSE2__)
  TLineMasks masks;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
    // An LF at byte 35 is bit 3 of part 2, shifted by 32 to bit 35; the widening must come before
    // that shift.
    masks.Ends |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ends)))
                  << (16 * part);
    masks.Tabs |= static_cast<std::uint64_t>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tab))))
                  << (16 * part);
  }
  return masks;
#else
  return LineMasks(p, 64);
#endif
}

TLineMasks LineMasks(const char* p, std::size_t count) {
  TLineMasks masks;
  for (std::size_t i = 0; i < count; ++i) {
    masks.Ends |= static_cast<std::uint64_t>(p[i] == '\r' || p[i] == '\n') << i;
    masks.Tabs |= static_cast<std::uint64_t>(p[i] == '\t') << i;
  }
  return masks;
}
