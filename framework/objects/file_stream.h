// File streams. TDosStream is the unbuffered stream over a file descriptor: every Read and
// Write is one system call. TBufStream adds a buffer of a chosen size in front of it for many
// small reads and writes (resource lookups, loading stored objects). Both close their file when
// destroyed, TBufStream writing out its buffer first. Memory streams: memory_stream.h.
//
// A failed open leaves the stream with Status stInitError and errno in ErrorInfo (Handle -1);
// a failed or short read is stReadError, a failed or short write stWriteError, with errno in
// ErrorInfo (0 for a read past the end of the file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/objects/stream.h"

// Open modes, with the values of the DOS calls they stand for.
inline constexpr uint16_t stCreate = 0x3C00;     // create or empty the file, read and write
inline constexpr uint16_t stOpenRead = 0x3D00;   // existing file, read only
inline constexpr uint16_t stOpenWrite = 0x3D01;  // existing file, write only
inline constexpr uint16_t stOpen = 0x3D02;       // existing file, read and write

class TDosStream : public TStream {
 public:
  TDosStream(const std::string& FileName, uint16_t Mode);
  ~TDosStream() override;

  int64_t GetPos() override;
  int64_t GetSize() override;
  void Read(void* Buf, std::size_t Count) override;
  void Seek(int64_t Pos) override;
  void Truncate() override;
  void Write(const void* Buf, std::size_t Count) override;

  // The file descriptor, -1 when the open failed.
  int Handle = -1;

 protected:
  // Reads or writes exactly COUNT bytes at file offset POS; false (with errno, 0 for the end
  // of the file) when that was not possible.
  bool ReadAt(int64_t Pos, void* Buf, std::size_t Count);
  bool WriteAt(int64_t Pos, const void* Buf, std::size_t Count);
  int64_t FileSize();

  int64_t Position = 0;
};

class TBufStream : public TDosStream {
 public:
  TBufStream(const std::string& FileName, uint16_t Mode, std::size_t Size);
  ~TBufStream() override;

  void Flush() override;
  int64_t GetPos() override;
  int64_t GetSize() override;
  void Read(void* Buf, std::size_t Count) override;
  void Seek(int64_t Pos) override;
  void Truncate() override;
  void Write(const void* Buf, std::size_t Count) override;

 private:
  // Writes out pending bytes and forgets the buffered ones; false when the write failed.
  bool FlushBuffer();

  std::vector<char> Buffer;
  int64_t BufferPos = 0;      // file offset of Buffer[0]
  std::size_t BufferEnd = 0;  // bytes of Buffer in use (read ahead, or written and pending)
  bool Dirty = false;         // Buffer[0..BufferEnd) waits to be written
};
