// The block reader and line splitter of result files. The splitter looks for the three bytes
// that matter (CR, LF, Ctrl-Z) sixteen bytes at a time where the processor allows it, and a line
// that runs across two blocks is carried in a small buffer.
#include "app/result_file_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "framework/core/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kReadBlock = 1024 * 1024;
constexpr char kCtrlZ = '\x1a';

bool IsSpecial(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

// The first CR, LF or Ctrl-Z in [from, to), or to.
const char* FindSpecial(const char* from, const char* to) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  while (to - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, eof));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) {
      return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
    from += 16;
  }
#endif
  while (from < to && !IsSpecial(*from)) {
    ++from;
  }
  return from;
}

class TSplitter {
 public:
  TSplitter(TLineCollection& lines, const TLowMemoryTest& lowMemory)
      : Lines(lines), LowMemory(lowMemory) {}

  // Splits one block; false when the reading must stop (Ctrl-Z or no memory).
  bool Feed(const char* data, std::size_t size) {
    const char* p = data;
    const char* end = data + size;
    if (SkipLineFeed && p < end) {
      SkipLineFeed = false;
      if (*p == '\n') {
        ++p;
      }
    }
    while (p < end) {
      const char* stop = FindSpecial(p, end);
      if (stop == end) {
        Carry(p, end);
        return true;
      }
      if (*stop == kCtrlZ) {
        // What stands before it on its line is the last line; an empty rest is no line.
        Carry(p, stop);
        Finish();
        Ended = true;
        return false;
      }
      bool ok;
      if (Carried.empty() && !Started) {
        ok = Emit(std::string_view(p, static_cast<std::size_t>(stop - p)));
      } else {
        Carry(p, stop);
        ok = Emit(Carried);
      }
      if (!ok) {
        return false;
      }
      p = stop + 1;
      if (*stop == '\r') {
        if (p == end) {
          SkipLineFeed = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
    }
    return true;
  }

  // The last line, when the file does not end with a line end.
  bool Finish() { return !Started || Emit(Carried); }

  bool Ended = false;
  bool OutOfMemory = false;
  int Longest = 0;

 private:
  void Carry(const char* from, const char* to) {
    Started = Started || from != to;
    const std::size_t room = kMaxLineLength - std::min(kMaxLineLength, Carried.size());
    Carried.append(from, std::min(room, static_cast<std::size_t>(to - from)));
  }

  bool Emit(std::string_view line) {
    line = line.substr(0, kMaxLineLength);
    if (Lines.AppendWouldAllocate(line.size()) && LowMemory && LowMemory()) {
      OutOfMemory = true;
      return false;
    }
    if (!Lines.AppendLine(line)) {
      OutOfMemory = true;
      return false;
    }
    // The width on screen is never more than the bytes, so only a longer line needs measuring.
    if (line.size() > static_cast<std::size_t>(Longest)) {
      Longest = std::max(Longest, TextWidth(line));
    }
    Carried.clear();
    Started = false;
    return true;
  }

  TLineCollection& Lines;
  const TLowMemoryTest& LowMemory;
  std::string Carried;
  bool Started = false;
  bool SkipLineFeed = false;
};

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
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
  std::unique_ptr<char[]> block(new (std::nothrow) char[kReadBlock]);
  if (block == nullptr) {
    result.End = TReadEnd::OutOfMemory;
    return result;
  }
  TSplitter splitter(lines, lowMemory);
  bool going = true;
  while (going) {
    const std::size_t got = std::fread(block.get(), 1, kReadBlock, file.get());
    if (got > 0) {
      going = splitter.Feed(block.get(), got);
    }
    if (going && got < kReadBlock) {
      if (std::ferror(file.get()) != 0) {
        result.End = TReadEnd::ReadError;
      }
      splitter.Finish();
      going = false;
    }
  }
  if (splitter.OutOfMemory) {
    result.End = TReadEnd::OutOfMemory;
  }
  lines.Compact();
  result.Longest = splitter.Longest;
  return result;
}
