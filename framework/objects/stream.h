// TStream, the abstract byte stream under every stored object: a position, a size, and Read and
// Write of raw bytes, with a status word and an error-information word in Pascal style. The
// concrete streams are TDosStream and TBufStream (file_stream.h) and TMemoryStream
// (memory_stream.h); the type registry (stream_registry.h) lets Put and Get write and rebuild
// whole objects. All numbers are little-endian; texts are counted strings (one length byte).
//
// Status rules, which every stream keeps:
// - Status stays stOk until an operation fails; the failing operation calls Error(Code, Info),
//   which sets Status and ErrorInfo. Reset clears both.
// - Once Status is not stOk, Write does nothing and Read delivers zero bytes (the buffer is
//   filled with zeros); Put and Get do nothing (Get returns null). The typed read helpers
//   below return 0 or an empty text whenever Status is not stOk after the read, so that even a
//   derived stream's own Read cannot leak garbage through them.
// - A read past the end, a failed file operation or a damaged stored form never crashes: it
//   ends as a stream error. Loaders cap what they allocate by Remaining(), the bytes left, so
//   a derived stream that objects are read from must report its size through GetSize.
//
// A derived stream overrides the operations it offers (in this order: Error, Flush, GetPos,
// GetSize, Read, Seek, Truncate, Write) and keeps the status rules in its Read and Write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/objects/object.h"
#include "framework/objects/streamable.h"

// TStream::Status.
inline constexpr int stOk = 0;           // no error
inline constexpr int stError = -1;       // access error (an operation the stream cannot do)
inline constexpr int stInitError = -2;   // the stream could not be set up (ErrorInfo: errno)
inline constexpr int stReadError = -3;   // read past the end, failed read or damaged data
inline constexpr int stWriteError = -4;  // the stream cannot grow or the write failed
inline constexpr int stGetError = -5;    // Get of an unregistered type number (ErrorInfo: it)
inline constexpr int stPutError = -6;    // Put of an object whose type is not registered

// The longest counted string.
inline constexpr std::size_t MaxCountedString = 255;

class TStream : public TObject {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  int Status = stOk;
  int32_t ErrorInfo = 0;

  // The stream operations. The defaults here stand for an operation a stream does not offer:
  // they report stError (Read and Write: stReadError and stWriteError) and change nothing.
  virtual void Error(int Code, int32_t Info);
  virtual void Flush();
  virtual int64_t GetPos();
  virtual int64_t GetSize();
  virtual void Read(void* Buf, std::size_t Count);
  virtual void Seek(int64_t Pos);
  // Cuts the stream at its current position.
  virtual void Truncate();
  virtual void Write(const void* Buf, std::size_t Count);

  void Reset();
  // Bytes between the position and the end (0 when the position is at or past the end).
  int64_t Remaining();

  // Objects: the 16-bit registered type number, then the stored form; 0 stands for null.
  // Put of an unregistered type sets stPutError and writes nothing. Get of an unregistered
  // number sets stGetError (ErrorInfo: the number); a stored form that fails to load gives
  // null as well (the half-built object is destroyed). Objects nest at most MaxGetDepth deep.
  void Put(const TStreamable* P);
  TStreamable* Get();
  static constexpr int MaxGetDepth = 100;

  // Little-endian integers.
  uint8_t ReadU8();
  int8_t ReadI8();
  uint16_t ReadU16();
  int16_t ReadI16();
  uint32_t ReadU32();
  int32_t ReadI32();
  void WriteU8(uint8_t V);
  void WriteI8(int8_t V);
  void WriteU16(uint16_t V);
  void WriteI16(int16_t V);
  void WriteU32(uint32_t V);
  void WriteI32(int32_t V);

  // Counted strings: one length byte, then the bytes. WriteStr cuts a longer text to 255
  // bytes (CutCountedString: never in the middle of a UTF-8 character).
  std::string ReadStr();
  void WriteStr(std::string_view S);
  // C strings with a 16-bit length, cut to 65535 bytes: StrRead returns a new[] array that
  // the caller owns (delete[]), or null for an empty text or a failed read.
  char* StrRead();
  void StrWrite(const char* S);

  // Copies COUNT bytes from S's position to this stream's, in blocks; stops at the first
  // failure of either stream (whose status tells which).
  void CopyFrom(TStream& S, int64_t Count);

 private:
  int GetDepth = 0;
};

// TEXT cut to at most MAX bytes; a cut that would split a UTF-8 character goes back to its
// start.
std::string_view CutCountedString(std::string_view Text, std::size_t Max = MaxCountedString);
