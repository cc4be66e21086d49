// TDosStream and TBufStream over POSIX file calls. Both keep their own position and use
// pread/pwrite, so the descriptor's offset never has to follow the buffer's state.
#include "framework/objects/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Moves bytes between callers and a file at explicit offsets, either directly or through one
// buffer that holds bytes read ahead or bytes waiting to be written. ReadAt and WriteAt repeat
// system calls until the whole count is done and leave the reason for a failure in errno, which
// the public methods pass to Error. Once Status is not stOk, reads give zeros and writes, seeks
// and truncations do nothing. The buffered stream writes out pending bytes before it reads, seeks
// or truncates, so the two uses of the buffer never mix.
int OpenFlags(uint16_t mode) {
  switch (mode) {
    case stCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case stOpenRead:
      return O_RDONLY;
    case stOpenWrite:
      return O_WRONLY;
    case stOpen:
      return O_RDWR;
    default:
      return -1;
  }
}

}  // namespace

TDosStream::TDosStream(const std::string& FileName, uint16_t Mode) {
  const int flags = OpenFlags(Mode);
  if (flags < 0) {
    Error(stInitError, EINVAL);
    return;
  }
  do {
    Handle = open(FileName.c_str(), flags | O_CLOEXEC, 0666);
  } while (Handle < 0 && errno == EINTR);
  if (Handle < 0) {
    Error(stInitError, errno);
    return;
  }
  // A directory opens read-only on POSIX but is no file to stream.
  struct stat info;
  // The error is saved before close, which may change errno.
  const int error = fstat(Handle, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error != 0) {
    close(Handle);
    // Keeps the destructor from closing the descriptor a second time.
    Handle = -1;
    Error(stInitError, error);
  }
}

TDosStream::~TDosStream() {
  if (Handle >= 0) {
    close(Handle);
  }
}

bool TDosStream::ReadAt(int64_t Pos, void* Buf, std::size_t Count) {
  char* out = static_cast<char*>(Buf);
  while (Count > 0) {
    const ssize_t n = pread(Handle, out, Count, Pos);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        // A pread that returns 0 does not set errno, so it is cleared here to mark the end of the
        // file and not some older error.
        errno = 0;
      }
      return false;
    }
    out += n;
    Count -= static_cast<std::size_t>(n);
    Pos += n;
  }
  return true;
}

// Bytes written before a failure stay in the file, but the caller's Position does not move.
bool TDosStream::WriteAt(int64_t Pos, const void* Buf, std::size_t Count) {
  const char* in = static_cast<const char*>(Buf);
  while (Count > 0) {
    const ssize_t n = pwrite(Handle, in, Count, Pos);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    in += n;
    Count -= static_cast<std::size_t>(n);
    Pos += n;
  }
  return true;
}

// Gives 0 when the size cannot be found and leaves Status as it was.
int64_t TDosStream::FileSize() {
  struct stat info;
  if (Handle < 0 || fstat(Handle, &info) != 0) {
    return 0;
  }
  return static_cast<int64_t>(info.st_size);
}

int64_t TDosStream::GetPos() { return Position; }

int64_t TDosStream::GetSize() { return FileSize(); }

void TDosStream::Read(void* Buf, std::size_t Count) {
  if (Status == stOk && Count > 0) {
    if (ReadAt(Position, Buf, Count)) {
      Position += static_cast<int64_t>(Count);
      return;
    }
    Error(stReadError, errno);
  }
  // Reached after any failure, so the caller sees zeros even where part of the data had arrived.
  std::memset(Buf, 0, Count);
}

void TDosStream::Seek(int64_t Pos) {
  if (Status != stOk) {
    return;
  }
  if (Pos < 0) {
    Error(stReadError, EINVAL);
    return;
  }
  Position = Pos;
}

// Cuts the file at Position. When Position lies past the end, ftruncate extends the file with
// zeros instead.
void TDosStream::Truncate() {
  if (Status == stOk && ftruncate(Handle, Position) != 0) {
    Error(stWriteError, errno);
  }
}

void TDosStream::Write(const void* Buf, std::size_t Count) {
  if (Status != stOk || Count == 0) {
    return;
  }
  if (!WriteAt(Position, Buf, Count)) {
    Error(stWriteError, errno);
    return;
  }
  Position += static_cast<int64_t>(Count);
}

// The minimum of 16 keeps the buffer from being empty. With no room at all, the loop in Write
// would never advance.
TBufStream::TBufStream(const std::string& FileName, uint16_t Mode, std::size_t Size)
    : TDosStream(FileName, Mode), Buffer(std::max<std::size_t>(Size, 16)) {}

TBufStream::~TBufStream() {
  if (Status == stOk) {
    // Must happen here, because the base destructor closes the file afterwards.
    FlushBuffer();
  }
}

bool TBufStream::FlushBuffer() {
  if (Dirty) {
    // Cleared before the write, so bytes that failed are dropped and not tried again by a later
    // flush.
    Dirty = false;
    if (!WriteAt(BufferPos, Buffer.data(), BufferEnd)) {
      BufferEnd = 0;
      Error(stWriteError, errno);
      return false;
    }
  }
  // The empty buffer now starts at Position, where the next write will add its bytes.
  BufferPos = Position;
  BufferEnd = 0;
  return true;
}

void TBufStream::Flush() {
  if (Status == stOk) {
    FlushBuffer();
  }
}

int64_t TBufStream::GetPos() { return Position; }

int64_t TBufStream::GetSize() {
  const int64_t size = FileSize();
  // Pending bytes can reach past the file's end: with 10 bytes on disk and 5 pending at offset 8,
  // the size is 13.
  return Dirty ? std::max(size, BufferPos + static_cast<int64_t>(BufferEnd)) : size;
}

void TBufStream::Read(void* Buf, std::size_t Count) {
  if (Status == stOk && Dirty) {
    FlushBuffer();
  }
  if (Status != stOk) {
    std::memset(Buf, 0, Count);
    return;
  }
  char* out = static_cast<char*>(Buf);
  const int64_t start = Position;
  std::size_t left = Count;
  while (left > 0) {
    const int64_t offset = Position - BufferPos;
    if (offset >= 0 && offset < static_cast<int64_t>(BufferEnd)) {
      const std::size_t n = std::min(left, BufferEnd - static_cast<std::size_t>(offset));
      std::memcpy(out, Buffer.data() + offset, n);
      out += n;
      left -= n;
      Position += static_cast<int64_t>(n);
      continue;
    }
    // A remainder at least as large as the buffer goes straight to the caller, which saves a copy.
    if (left >= Buffer.size()) {
      if (!ReadAt(Position, out, left)) {
        break;
      }
      Position += static_cast<int64_t>(left);
      left = 0;
      continue;
    }
    // Emptied before the refill, so a failed read leaves no stale bytes that seem valid. A short
    // refill is fine, as the loop serves what came and reads again.
    BufferPos = Position;
    BufferEnd = 0;
    ssize_t n;
    do {
      n = pread(Handle, Buffer.data(), Buffer.size(), Position);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n == 0) {
        errno = 0;
      }
      break;
    }
    BufferEnd = static_cast<std::size_t>(n);
  }
  if (left > 0) {
    // A read is all or nothing: the position returns to the start even if earlier passes had
    // copied data.
    Position = start;
    Error(stReadError, errno);
    std::memset(Buf, 0, Count);
  }
}

void TBufStream::Seek(int64_t Pos) {
  if (Status != stOk) {
    return;
  }
  // Only pending writes are flushed. Bytes read ahead survive the seek, and Read checks whether
  // the new position falls among them.
  if (Dirty && !FlushBuffer()) {
    return;
  }
  TDosStream::Seek(Pos);
}

void TBufStream::Truncate() {
  // The flush puts pending bytes into the file before the cut and forgets bytes read ahead that
  // may lie behind it.
  if (Status == stOk && FlushBuffer()) {
    TDosStream::Truncate();
  }
}

void TBufStream::Write(const void* Buf, std::size_t Count) {
  if (Status != stOk || Count == 0) {
    return;
  }
  // Bytes may join the buffer only if they continue the pending ones: with 20 pending at offset
  // 100, Position must be 120. Otherwise the buffer is flushed and starts afresh, which also drops
  // bytes read ahead.
  if (!Dirty || Position != BufferPos + static_cast<int64_t>(BufferEnd)) {
    if (!FlushBuffer()) {
      return;
    }
  }
  const char* in = static_cast<const char*>(Buf);
  while (Count > 0) {
    const std::size_t n = std::min(Count, Buffer.size() - BufferEnd);
    std::memcpy(Buffer.data() + BufferEnd, in, n);
    BufferEnd += n;
    Dirty = true;
    in += n;
    Count -= n;
    Position += static_cast<int64_t>(n);
    // A full buffer is written at once, so each pass starts with room. A smaller rest stays
    // pending, and its write error shows only at a later flush.
    if (BufferEnd == Buffer.size() && !FlushBuffer()) {
      return;
    }
  }
}
