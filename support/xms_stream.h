// TXmsStream, a stream over one block of extended memory reached through the XMS driver
// (platform/xms_driver.h). The program's resource access (program_resource.h) copies the
// resource into one when it can, so that lookups read memory instead of the disk. The block
// grows in whole kilobytes as writes need it. Every transfer keeps the driver's rule of even
// move lengths: an odd first or last byte goes alone, by moving the two bytes of the even
// offset that holds it (read, and for a write modify and move back).
//
// The driver is looked up once, at the first Create. XmsError remembers the last driver error
// for every stream of the program and is never cleared, so after one failed driver call each
// later operation of any TXmsStream reports an error (status with XmsError as information).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/objects/stream.h"

class TXmsStream : public TStream {
 public:
  // A stream over a new 1-kilobyte block; null when there is no driver or no block.
  static TXmsStream* Create();
  // Frees the block.
  ~TXmsStream() override;

  int64_t GetPos() override { return Position; }
  int64_t GetSize() override { return Size; }
  // A read beyond Size is a read error (information 0) that reads nothing.
  void Read(void* Buf, std::size_t Count) override;
  // Past Size: read error with the low 16 bits of POS as information; Position stays.
  void Seek(int64_t Pos) override;
  void Write(const void* Buf, std::size_t Count) override;

  uint16_t Handle = 0;
  int64_t Size = 0;
  int64_t Position = 0;
  uint32_t AllocKB = 0;

  // The module state shared by every stream.
  static uint8_t XmsError;
  // Forgets the lookup and the error, so that the next Create looks the driver up again
  // (tests that change the driver's test setting).
  static void ForgetDriver();

 private:
  TXmsStream() = default;

  // Sets the status to CODE with XmsError when the driver failed; true when all is well.
  bool ErrorCheck(int Code);
  // The transfer by the move rules: into BUF from the block (TOBLOCK false) or back.
  void Transfer(unsigned char* Buf, std::size_t Count, bool ToBlock);
  // One byte at block offset OFFSET, through the two bytes of its even offset.
  void ReadByte(int64_t Offset, unsigned char& Byte);
  void WriteByte(int64_t Offset, unsigned char Byte);
  void Move(uint16_t SourceHandle, std::uintptr_t SourceOffset, uint16_t DestHandle,
            std::uintptr_t DestOffset, std::size_t Length);

  static bool DriverLookedUp;
};
