// Two small streams that rebuild a stored dialog as another type (resource_dialog.h): one that
// only counts the bytes written to it, to learn the size of a stored form, and one over a
// single block of memory of a size fixed at creation. Neither is held to 16-bit sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/objects/stream.h"

class TSizeCountStream : public TStream {
 public:
  // Always 0: nothing is kept, so there is nowhere to be.
  int64_t GetPos() override { return 0; }
  int64_t GetSize() override { return ByteCount; }
  void Write(const void* Buf, std::size_t Count) override;

  int64_t ByteCount = 0;
};

class TMemoryBlockStream : public TStream {
 public:
  // A block of ASIZE bytes; when it cannot be had, the status is stInitError (information -2)
  // and every transfer fails.
  explicit TMemoryBlockStream(std::size_t ASize);

  int64_t GetPos() override { return Position; }
  int64_t GetSize() override { return static_cast<int64_t>(BlockSize); }
  // A transfer that would cross the end of the block is a read (write) error with
  // information 0, and moves nothing.
  void Read(void* Buf, std::size_t Count) override;
  // Any position is taken; the next transfer checks it.
  void Seek(int64_t Pos) override { Position = Pos; }
  void Write(const void* Buf, std::size_t Count) override;

  std::size_t BlockSize = 0;
  std::unique_ptr<unsigned char[]> Data;
  int64_t Position = 0;

 private:
  // True when COUNT bytes from Position lie inside the block.
  bool Fits(std::size_t Count) const;
};
