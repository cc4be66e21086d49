// The counting stream and the fixed memory block stream.
#include "support/block_streams.h"

#include <cstring>
#include <new>

// Counts bytes or copies them to and from one fixed block; in both streams a write after an error
// does nothing.
void TSizeCountStream::Write(const void*, std::size_t Count) {
  if (Status == stOk) {
    ByteCount += static_cast<int64_t>(Count);
  }
}

TMemoryBlockStream::TMemoryBlockStream(std::size_t ASize) : BlockSize(ASize) {
  // At least one byte is requested, so a block of size 0 still has non-null Data.
  Data.reset(new (std::nothrow) unsigned char[ASize == 0 ? 1 : ASize]);
  if (Data == nullptr) {
    BlockSize = 0;
    Error(stInitError, -2);
  }
}

bool TMemoryBlockStream::Fits(std::size_t Count) const {
  // Position is checked first, so the subtraction cannot wrap: in a 10-byte block at Position 8, a
  // Count of 3 exceeds the 2 left.
  return Position >= 0 && static_cast<uint64_t>(Position) <= BlockSize &&
         Count <= BlockSize - static_cast<std::size_t>(Position);
}

void TMemoryBlockStream::Read(void* Buf, std::size_t Count) {
  if (Status != stOk || !Fits(Count)) {
    // A failed read still zeroes the caller's buffer, so it never keeps stale bytes.
    std::memset(Buf, 0, Count);
    if (Status == stOk) {
      Error(stReadError, 0);
    }
    return;
  }
  if (Count != 0) {
    std::memcpy(Buf, Data.get() + Position, Count);
  }
  Position += static_cast<int64_t>(Count);
}

void TMemoryBlockStream::Write(const void* Buf, std::size_t Count) {
  if (Status != stOk) {
    return;
  }
  if (!Fits(Count)) {
    Error(stWriteError, 0);
    return;
  }
  if (Count != 0) {
    std::memcpy(Data.get() + Position, Buf, Count);
  }
  Position += static_cast<int64_t>(Count);
}
