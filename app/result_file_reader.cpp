// The result file reader. The whole file is read at once into one block of the collection's
// arena, one byte in from its start, and split where it stands: each line's length byte goes
// into the byte before the line, which is the last byte of the previous line end (or the spare
// first byte), so no line is copied or moved. What lines do not use (line ends beyond one byte,
// empty lines, the rest of a line cut at 255 bytes) stays as gaps that the collection squeezes
// out afterwards only when they add up to much (TLineCollection::EndBlock).
#include "app/result_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/core/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first guess for a file whose size cannot be told (a pipe): doubled as it fills.
constexpr std::size_t kUnknownSizeGuess = 1024 * 1024;
constexpr char kCtrlZ = '\x1a';

bool IsSpecial(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

// Bit I is set when byte I of the 64 at P is a CR, an LF or a Ctrl-Z. A mask a window rather
// than a search a line: result lines are short, and a search restarted for each would spend
// more on starting than on looking.
std::uint64_t SpecialMask(const char* p) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, eof));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
            << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    mask |= static_cast<std::uint64_t>(IsSpecial(p[i])) << i;
  }
#endif
  return mask;
}

// The same for the last COUNT (< 64) bytes of the text.
std::uint64_t TailMask(const char* p, std::size_t count) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < count; ++i) {
    mask |= static_cast<std::uint64_t>(IsSpecial(p[i])) << i;
  }
  return mask;
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TBlockFree {
  void operator()(std::uint8_t* block) const { std::free(block); }
};
using TReadBlock = std::unique_ptr<std::uint8_t, TBlockFree>;

// The file's size when it can be told, else the guess for a pipe.
std::size_t SizeGuess(std::FILE* file) {
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    size = std::ftell(file);
  }
  if (std::fseek(file, 0, SEEK_SET) != 0 || size < 0) {
    return kUnknownSizeGuess;
  }
  return static_cast<std::size_t>(size);
}

// Reads the whole file into BLOCK from byte 1 on; the count read goes into FILLED. Asks
// LOWMEMORY before the block is had and before each time it grows.
TReadEnd ReadWhole(std::FILE* file, const TLowMemoryTest& lowMemory, TReadBlock& block,
                   std::size_t& size, std::size_t& filled) {
  // One spare byte in front for the first length byte, one behind so that the read which
  // finds the end is not a read of nothing that still has to be made.
  size = SizeGuess(file) + 2;
  filled = 0;
  if (lowMemory && lowMemory()) {
    return TReadEnd::OutOfMemory;
  }
  block.reset(static_cast<std::uint8_t*>(std::malloc(size)));
  if (block == nullptr) {
    return TReadEnd::OutOfMemory;
  }
  for (;;) {
    const std::size_t room = size - 1 - filled;
    const std::size_t got = std::fread(block.get() + 1 + filled, 1, room, file);
    filled += got;
    if (got < room) {
      return std::ferror(file) != 0 ? TReadEnd::ReadError : TReadEnd::Complete;
    }
    // Larger than told (or a pipe): more room, which the split gives back if unused.
    if (lowMemory && lowMemory()) {
      return TReadEnd::OutOfMemory;
    }
    const std::size_t larger = size * 2;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(block.get(), larger));
    if (grown == nullptr) {
      return TReadEnd::OutOfMemory;
    }
    static_cast<void>(block.release());
    block.reset(grown);
    size = larger;
  }
}

class TInPlaceSplitter {
 public:
  TInPlaceSplitter(TLineCollection& lines, const TLowMemoryTest& lowMemory)
      : Lines(lines), LowMemory(lowMemory) {}

  // Splits the FILLED bytes that stand from BLOCK + 1 on; false when memory ran out first.
  bool Split(std::uint8_t* block, std::size_t filled) {
    char* const text = reinterpret_cast<char*>(block + 1);
    std::size_t line_start = 0;
    // Just behind a CR that ended a line: an LF there belongs to that line end.
    std::size_t after_cr = SIZE_MAX;
    for (std::size_t base = 0; base < filled; base += 64) {
      std::uint64_t mask =
          filled - base >= 64 ? SpecialMask(text + base) : TailMask(text + base, filled - base);
      while (mask != 0) {
        const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(mask));
        mask &= mask - 1;
        const char c = text[at];
        if (c == '\n' && at == after_cr) {
          line_start = at + 1;
          continue;
        }
        if (c == kCtrlZ) {
          // What stands before it on its line is the last line; an empty rest is no line.
          return line_start == at || Emit(text + line_start, text + at);
        }
        if (!Emit(text + line_start, text + at)) {
          return false;
        }
        line_start = at + 1;
        if (c == '\r') {
          after_cr = at + 1;
        }
      }
    }
    return line_start == filled || Emit(text + line_start, text + filled);
  }

  int Longest() const { return LongestLine; }

 private:
  bool Emit(char* from, const char* to) {
    if (Lines.ItemsFull() && ((LowMemory && LowMemory()) || !Lines.GrowItems())) {
      return false;
    }
    const std::size_t length = std::min(kMaxLineLength, static_cast<std::size_t>(to - from));
    if (length == 0) {
      Lines.AppendStored(nullptr);
      return true;
    }
    // The byte before a line is never part of a line: the spare byte or a line end.
    auto* item = reinterpret_cast<std::uint8_t*>(from) - 1;
    item[0] = static_cast<std::uint8_t>(length);
    Lines.AppendStored(item);
    // The width on screen is never more than the bytes, so only a longer line needs measuring.
    if (length > static_cast<std::size_t>(LongestLine)) {
      LongestLine = std::max(LongestLine, TextWidth(std::string_view(from, length)));
    }
    return true;
  }

  TLineCollection& Lines;
  const TLowMemoryTest& LowMemory;
  int LongestLine = 0;
};

}  // namespace

TReadResult ReadResultFile(const std::string& fileName, TLineCollection& lines,
                           const TLowMemoryTest& lowMemory) {
  TReadResult result;
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (file == nullptr) {
    result.End = TReadEnd::NotOpened;
    return result;
  }
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  TReadBlock block;
  std::size_t size = 0;
  std::size_t filled = 0;
  result.End = ReadWhole(file.get(), lowMemory, block, size, filled);
  file.reset();
  if (block == nullptr) {
    return result;
  }
  std::uint8_t* start = block.get();
  if (!lines.TakeBlock(block.release(), size)) {
    result.End = TReadEnd::OutOfMemory;
    return result;
  }
  TInPlaceSplitter splitter(lines, lowMemory);
  if (!splitter.Split(start, filled)) {
    result.End = TReadEnd::OutOfMemory;
  }
  lines.EndBlock();
  lines.Compact();
  result.Longest = splitter.Longest();
  return result;
}
