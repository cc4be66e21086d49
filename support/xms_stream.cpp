// The XMS memory stream: its block, its growth and the move rules.
#include "support/xms_stream.h"

#include <cstring>

#include "platform/xms_driver.h"

// Keeps a stream's bytes in an extended-memory block that grows by whole kilobytes. Create gets
// the block, Read and Write go through Transfer, and Move calls the driver. XmsError is shared by
// all streams: once set, it stops further moves and makes ErrorCheck fail for each of them until
// ForgetDriver clears it.
uint8_t TXmsStream::XmsError = 0;
bool TXmsStream::DriverLookedUp = false;

void TXmsStream::ForgetDriver() {
  XmsError = 0;
  DriverLookedUp = false;
}

TXmsStream* TXmsStream::Create() {
  if (!DriverLookedUp) {
    XmsError = XmsInstalled() ? 0 : xmsNotImplemented;
    DriverLookedUp = true;
  }
  auto* stream = new TXmsStream();
  // Fails at once when there is no driver or an earlier driver error still stands; the second
  // check catches a failed allocation.
  if (stream->ErrorCheck(stInitError)) {
    uint16_t handle = 0;
    const uint8_t error = XmsAllocate(1, handle);
    if (error != xmsOk) {
      XmsError = error;
    }
    if (stream->ErrorCheck(stInitError)) {
      stream->Handle = handle;
      stream->AllocKB = 1;
      return stream;
    }
  }
  delete stream;
  return nullptr;
}

TXmsStream::~TXmsStream() {
  if (Handle != 0) {
    const uint8_t error = XmsFree(Handle);
    if (error != xmsOk) {
      XmsError = error;
    }
  }
}

bool TXmsStream::ErrorCheck(int Code) {
  if (XmsError != 0) {
    Error(Code, XmsError);
    return false;
  }
  return true;
}

// Handle 0 stands for ordinary memory, whose offset is then an address. After an error a move does
// nothing, so callers can chain moves and check once.
void TXmsStream::Move(uint16_t SourceHandle, std::uintptr_t SourceOffset, uint16_t DestHandle,
                      std::uintptr_t DestOffset, std::size_t Length) {
  if (XmsError != 0) {
    return;
  }
  const uint8_t error = XmsMoveBlock({Length, SourceHandle, SourceOffset, DestHandle, DestOffset});
  if (error != xmsOk) {
    XmsError = error;
  }
}

void TXmsStream::ReadByte(int64_t Offset, unsigned char& Byte) {
  unsigned char pair[2] = {};
  Move(Handle, static_cast<std::uintptr_t>(Offset & ~int64_t{1}), 0,
       reinterpret_cast<std::uintptr_t>(pair), 2);
  if (XmsError == 0) {
    Byte = pair[Offset & 1];
  }
}

void TXmsStream::WriteByte(int64_t Offset, unsigned char Byte) {
  unsigned char pair[2] = {};
  const auto even = static_cast<std::uintptr_t>(Offset & ~int64_t{1});
  // The pair is read first so that the neighbouring byte survives. If that read fails, the second
  // move is skipped and the zeros are not written.
  Move(Handle, even, 0, reinterpret_cast<std::uintptr_t>(pair), 2);
  pair[Offset & 1] = Byte;
  Move(0, reinterpret_cast<std::uintptr_t>(pair), Handle, even, 2);
}

// The driver moves even lengths only, so odd ends go bytewise: 6 bytes at 3 become byte 3, a move
// of 4 to 7, and byte 8. Count must not be 0, as an odd position would take it below zero.
void TXmsStream::Transfer(unsigned char* Buf, std::size_t Count, bool ToBlock) {
  int64_t at = Position;
  if (at % 2 != 0) {
    if (ToBlock) {
      WriteByte(at, *Buf);
    } else {
      ReadByte(at, *Buf);
    }
    ++at;
    ++Buf;
    --Count;
  }
  const std::size_t even = Count & ~std::size_t{1};
  if (even != 0) {
    const auto block = static_cast<std::uintptr_t>(at);
    const auto memory = reinterpret_cast<std::uintptr_t>(Buf);
    if (ToBlock) {
      Move(0, memory, Handle, block, even);
    } else {
      Move(Handle, block, 0, memory, even);
    }
  }
  if (Count % 2 != 0) {
    const int64_t last = at + static_cast<int64_t>(Count) - 1;
    if (ToBlock) {
      WriteByte(last, Buf[Count - 1]);
    } else {
      ReadByte(last, Buf[Count - 1]);
    }
  }
}

void TXmsStream::Read(void* Buf, std::size_t Count) {
  if (Status != stOk) {
    std::memset(Buf, 0, Count);
    return;
  }
  if (Count == 0) {
    return;
  }
  if (Count > static_cast<std::size_t>(Size - Position)) {
    std::memset(Buf, 0, Count);
    Error(stReadError, 0);
    return;
  }
  Transfer(static_cast<unsigned char*>(Buf), Count, false);
  // A failed transfer may have filled part of the buffer, so it is cleared whole, and Position
  // stays.
  if (!ErrorCheck(stReadError)) {
    std::memset(Buf, 0, Count);
    return;
  }
  Position += static_cast<int64_t>(Count);
}

void TXmsStream::Seek(int64_t Pos) {
  if (Pos < 0 || Pos > Size) {
    Error(stReadError, static_cast<int32_t>(Pos & 0xFFFF));
    return;
  }
  Position = Pos;
}

void TXmsStream::Write(const void* Buf, std::size_t Count) {
  if (Status != stOk || Count == 0) {
    return;
  }
  const int64_t count = static_cast<int64_t>(Count);
  if (Position + count + (count & 1) > static_cast<int64_t>(AllocKB) * 1024) {
    // Rounds up to whole kilobytes: 100 bytes at 1000 end at 1100, and 1099 / 1024 + 1 = 2.
    const auto kilobytes = static_cast<uint32_t>((Position + count - 1) / 1024 + 1);
    if (XmsError == 0) {
      const uint8_t error = XmsResize(Handle, kilobytes);
      if (error != xmsOk) {
        XmsError = error;
      }
    }
    if (!ErrorCheck(stWriteError)) {
      return;
    }
    AllocKB = kilobytes;
  }
  // The transfer only reads BUF; the cast serves the one routine for both directions.
  Transfer(static_cast<unsigned char*>(const_cast<void*>(Buf)), Count, true);
  if (!ErrorCheck(stWriteError)) {
    return;
  }
  Position += count;
  if (Size < Position) {
    Size = Position;
  }
}
