// Block reading and line splitting for siphonex; see line_reader.h. A line end that straddles
// two blocks (CR at the end of one, LF at the start of the next) is carried over in
// AfterCarriageReturn, so the block size never changes the lines.
#include "pipe/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace siphonex {

TLineReader::TLineReader(int descriptor, std::size_t block_size)
    : Descriptor(descriptor),
      BlockSize(block_size == 0 ? 1 : block_size),
      Block(new unsigned char[BlockSize]) {}

bool TLineReader::FillBlock() {
  for (;;) {
    ssize_t count = read(Descriptor, Block.get(), BlockSize);
    if (count > 0) {
      BlockStart = 0;
      BlockEnd = static_cast<std::size_t>(count);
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

bool TLineReader::ReadLine() {
  LineLength = 0;
  bool started = false;
  while (!InputOver) {
    if (BlockStart == BlockEnd && !FillBlock()) {
      break;
    }
    const unsigned char* data = Block.get();
    std::size_t position = BlockStart;
    // The plain text of the line is copied span by span; only the three special bytes need a
    // closer look.
    while (position < BlockEnd) {
      const TByteRole role = RoleOf(data[position], AfterCarriageReturn);
      if (role == TByteRole::Text) {
        std::size_t span_end = position + 1;
        while (span_end < BlockEnd && RoleOf(data[span_end], false) == TByteRole::Text) {
          ++span_end;
        }
        const std::size_t room = kMaxLineLength - LineLength;
        const std::size_t span = span_end - position;
        const std::size_t taken = span < room ? span : room;
        std::memcpy(Line + LineLength, data + position, taken);
        LineLength += taken;
        started = true;
        AfterCarriageReturn = false;
        position = span_end;
        continue;
      }
      ++position;
      if (role == TByteRole::PartOfLineEnd) {
        AfterCarriageReturn = false;
        continue;
      }
      if (role == TByteRole::InputEnd) {
        InputOver = true;
        BlockStart = position;
        return started;
      }
      AfterCarriageReturn = data[position - 1] == '\r';
      BlockStart = position;
      return true;
    }
    BlockStart = position;
  }
  return started;
}

}  // namespace siphonex
