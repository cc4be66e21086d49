// TMemoryStream: a stream over a growable block of memory. As in a file, the position may be
// set past the end: a write there grows the block (the gap reads as zeros), a read there is a
// read error. The builder writes resources
// into one, support copies the resource file into one, and tests read stored forms back from
// one. Other streams: stream.h (the abstract stream), file_stream.h.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objects/stream.h"

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // A stream holding BYTES, positioned at 0.
  explicit TMemoryStream(std::vector<uint8_t> Bytes);

  int64_t GetPos() override;
  int64_t GetSize() override;
  void Read(void* Buf, std::size_t Count) override;
  void Seek(int64_t Pos) override;
  void Truncate() override;
  void Write(const void* Buf, std::size_t Count) override;

  const std::vector<uint8_t>& Bytes() const { return Data; }

 private:
  std::vector<uint8_t> Data;
  std::size_t Position = 0;
};
