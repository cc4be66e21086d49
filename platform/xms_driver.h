// The extended-memory driver: Keldor's own small stand-in for an XMS driver, over anonymous
// memory maps. It keeps the XMS interface that the XMS memory stream (support/xms_stream.h) is
// written against: blocks allocated and resized in kilobytes and named by 16-bit handles, moves
// between blocks and process memory (handle 0, the offset then being the address) whose length
// must be even, and 8-bit error codes with 80h for "no driver". Sizes are not held to 16 bits.
// A test setting makes the driver absent, or failing after a number of calls.
#pragma once

#include <cstddef>
#include <cstdint>

// Error codes, as the XMS interface numbers them; 0 is success.
inline constexpr uint8_t xmsOk = 0x00;
inline constexpr uint8_t xmsNotImplemented = 0x80;  // no driver
inline constexpr uint8_t xmsOutOfMemory = 0xA0;
inline constexpr uint8_t xmsOutOfHandles = 0xA1;
inline constexpr uint8_t xmsInvalidHandle = 0xA2;
inline constexpr uint8_t xmsInvalidSourceHandle = 0xA3;
inline constexpr uint8_t xmsInvalidSourceOffset = 0xA4;
inline constexpr uint8_t xmsInvalidDestHandle = 0xA5;
inline constexpr uint8_t xmsInvalidDestOffset = 0xA6;
inline constexpr uint8_t xmsInvalidLength = 0xA7;

// The move record. With handle 0 the offset is the address of process memory.
struct TXmsMove {
  std::size_t Length = 0;
  uint16_t SourceHandle = 0;
  std::uintptr_t SourceOffset = 0;
  uint16_t DestHandle = 0;
  std::uintptr_t DestOffset = 0;
};

// True when the driver is installed (the multiplex query).
bool XmsInstalled();
// Allocates a block of KILOBYTES (0 allowed) and sets HANDLE.
uint8_t XmsAllocate(uint32_t kilobytes, uint16_t& handle);
uint8_t XmsFree(uint16_t handle);
// Grows or shrinks the block to KILOBYTES, keeping its contents up to the smaller size.
uint8_t XmsResize(uint16_t handle, uint32_t kilobytes);
// Copies MOVE.Length bytes (even; an odd length is xmsInvalidLength).
uint8_t XmsMoveBlock(const TXmsMove& move);
// The size of the block in kilobytes; 0 for an invalid handle.
uint32_t XmsBlockKilobytes(uint16_t handle);

// Test setting: ABSENT makes XmsInstalled false; from the FAILAFTER-th call on (counted from
// this call, allocate, resize, move and free alike; negative: never) every call fails with
// FAILCODE.
struct TXmsTestSetting {
  bool Absent = false;
  int FailAfter = -1;
  uint8_t FailCode = xmsOutOfMemory;
};
void SetXmsTestSetting(const TXmsTestSetting& setting);
