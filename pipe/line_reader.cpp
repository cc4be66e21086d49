// Block reading and line splitting for siphonex; see line_reader.h. A line end that straddles
// two blocks (CR at the end of one, LF at the start of the next) is carried over in
// AfterCarriageReturn, so the block size never changes the lines. The search for the next byte
// that is not text looks for the bytes RoleOf does not call text, and a table check at compile
// time keeps the two the same. It marks them 64 bytes at a time and keeps the marks for the
// lines that follow in the same 64 bytes, as result lines are short.
#include "pipe/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace siphonex {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';

constexpr bool IsSpecial(unsigned char byte) {
  return byte == kCarriageReturn || byte == kLineFeed;
}

constexpr bool SpecialBytesAreTheNonText() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    for (bool after_cr : {false, true}) {
      if ((RoleOf(b, after_cr) != TByteRole::Text) != IsSpecial(b)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(SpecialBytesAreTheNonText(), "the search must stop at every byte that is not text");

// Bit I is set when byte I of the COUNT (at most 64) at P is special.
std::uint64_t SpecialMask(const unsigned char* p, std::size_t count) {
  std::uint64_t mask = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLineFeed));
  for (; i + 16 <= count; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << i;
  }
#endif
  for (; i < count; ++i) {
    mask |= static_cast<std::uint64_t>(IsSpecial(p[i])) << i;
  }
  return mask;
}

}  // namespace

TLineReader::TLineReader(int descriptor, std::size_t block_size)
    : Descriptor(descriptor),
      BlockSize(block_size == 0 ? 1 : block_size),
      Block(new unsigned char[BlockSize]) {}

bool TLineReader::FillBlock() {
  if (BeforeWait) {
    pollfd ready{Descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) == 0) {
      BeforeWait();
    }
  }
  for (;;) {
    ssize_t count = read(Descriptor, Block.get(), BlockSize);
    if (count > 0) {
      BlockStart = 0;
      BlockEnd = static_cast<std::size_t>(count);
      MaskValid = false;
      return true;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      ReadError = errno;
    }
    InputOver = true;
    return false;
  }
}

void TLineReader::MarkSpecial(std::size_t from) {
  MaskBase = from - from % 64;
  const std::size_t count = BlockEnd - MaskBase < 64 ? BlockEnd - MaskBase : 64;
  Mask = SpecialMask(Block.get() + MaskBase, count);
  MaskValid = true;
}

void TLineReader::AddText(const unsigned char* from, std::size_t count) {
  if (LineData != Line) {
    // The part handed out in place so far moves into the line buffer first.
    std::memmove(Line, LineData, LineLength);
    LineData = Line;
  }
  const std::size_t room = kMaxLineLength - LineLength;
  const std::size_t taken = count < room ? count : room;
  std::memcpy(Line + LineLength, from, taken);
  LineLength += taken;
}

bool TLineReader::ReadLine() {
  LineLength = 0;
  LineData = Line;
  bool started = false;
  while (!InputOver) {
    if (BlockStart == BlockEnd && !FillBlock()) {
      break;
    }
    const unsigned char* data = Block.get();
    const unsigned char* position = data + BlockStart;
    const unsigned char* end = data + BlockEnd;
    const unsigned char* stop = data + FindSpecial(BlockStart);
    if (stop != position) {
      AfterCarriageReturn = false;
      if (started) {
        AddText(position, static_cast<std::size_t>(stop - position));
      } else {
        // The whole line may lie in this block: hand it out where it stands.
        const auto length = static_cast<std::size_t>(stop - position);
        LineData = reinterpret_cast<const char*>(position);
        LineLength = length < kMaxLineLength ? length : kMaxLineLength;
      }
      started = true;
    }
    if (stop == end) {
      if (started && LineData != Line) {
        // The line goes on in the next block, which will overwrite this one.
        const std::size_t length = LineLength;
        LineLength = 0;
        LineData = Line;
        AddText(reinterpret_cast<const unsigned char*>(data + BlockStart), length);
      }
      BlockStart = BlockEnd;
      continue;
    }
    BlockStart = static_cast<std::size_t>(stop - data) + 1;
    const TByteRole role = RoleOf(*stop, AfterCarriageReturn);
    if (role == TByteRole::PartOfLineEnd) {
      AfterCarriageReturn = false;
      continue;
    }
    AfterCarriageReturn = *stop == kCarriageReturn;
    return true;
  }
  return started;
}

}  // namespace siphonex
