// TMemoryStream over a std::vector: the vector's size is the stream's size.
#include "framework/objects/memory_stream.h"

#include <cerrno>
#include <cstring>
#include <new>

// Copies bytes between the caller and a vector, and moves the position on only after a success.
// Once Status is not stOk, reads give zeros and the other operations change nothing. Seeking past
// the end is allowed, so Read has to test for it and Write may have to grow the vector.
TMemoryStream::TMemoryStream(std::vector<uint8_t> Bytes) : Data(std::move(Bytes)) {}

int64_t TMemoryStream::GetPos() { return static_cast<int64_t>(Position); }

int64_t TMemoryStream::GetSize() { return static_cast<int64_t>(Data.size()); }

void TMemoryStream::Read(void* Buf, std::size_t Count) {
  // The position is compared first, because the unsigned subtraction would wrap if it lay past the
  // end.
  if (Status == stOk && Count > 0 && (Position > Data.size() || Count > Data.size() - Position)) {
    Error(stReadError, 0);
  }
  if (Status != stOk) {
    std::memset(Buf, 0, Count);
    return;
  }
  if (Count > 0) {
    std::memcpy(Buf, Data.data() + Position, Count);
    Position += Count;
  }
}

void TMemoryStream::Seek(int64_t Pos) {
  if (Status != stOk) {
    return;
  }
  if (Pos < 0) {
    Error(stReadError, 0);
    return;
  }
  Position = static_cast<std::size_t>(Pos);
}

void TMemoryStream::Truncate() {
  if (Status == stOk) {
    Data.resize(Position);
  }
}

void TMemoryStream::Write(const void* Buf, std::size_t Count) {
  if (Status != stOk || Count == 0) {
    return;
  }
  if (Count > Data.max_size() - Position) {
    Error(stWriteError, ENOMEM);
    return;
  }
  const std::size_t end = Position + Count;
  if (end > Data.size()) {
    try {
      // Resizing also zeroes any gap: with 2 bytes and the position at 5, writing one byte gives 6
      // bytes, of which 2 to 4 are zero.
      Data.resize(end);
    } catch (const std::bad_alloc&) {
      Error(stWriteError, ENOMEM);
      return;
    }
  }
  std::memcpy(Data.data() + Position, Buf, Count);
  Position = end;
}
