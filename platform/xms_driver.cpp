// The XMS stand-in: a table of blocks, each one anonymous private mapping (or none for an empty
// block). Resizing remaps the block where the system can (else maps a new one and copies), so a
// block's memory never outlives its handle.
#include "platform/xms_driver.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TXmsBlock {
  bool InUse = false;
  void* Address = nullptr;
  std::size_t Bytes = 0;
};

// Handle H is Blocks[H - 1]; handle 0 is process memory.
std::vector<TXmsBlock> Blocks;
TXmsTestSetting Setting;
int CallsLeft = -1;

constexpr std::size_t kMaxHandles = 0xFFFF;

// True when this call is to fail under the test setting.
bool Failing() {
  if (CallsLeft < 0) {
    return false;
  }
  if (CallsLeft == 0) {
    return true;
  }
  --CallsLeft;
  return false;
}

TXmsBlock* Find(uint16_t handle) {
  if (handle == 0 || handle > Blocks.size() || !Blocks[handle - 1].InUse) {
    return nullptr;
  }
  return &Blocks[handle - 1];
}

// A mapping of BYTES (null for 0 bytes); false when the system refused it.
bool Map(std::size_t bytes, void*& address) {
  address = nullptr;
  if (bytes == 0) {
    return true;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    return false;
  }
  address = p;
  return true;
}

void Unmap(TXmsBlock& block) {
  if (block.Address != nullptr) {
    munmap(block.Address, block.Bytes);
  }
  block.Address = nullptr;
  block.Bytes = 0;
}

// The address of LENGTH bytes at OFFSET of HANDLE's memory, or null when they do not lie in it.
unsigned char* Locate(uint16_t handle, std::uintptr_t offset, std::size_t length) {
  if (handle == 0) {
    return reinterpret_cast<unsigned char*>(offset);
  }
  TXmsBlock* block = Find(handle);
  if (block == nullptr || offset > block->Bytes || length > block->Bytes - offset) {
    return nullptr;
  }
  return static_cast<unsigned char*>(block->Address) + offset;
}

}  // namespace

bool XmsInstalled() { return !Setting.Absent; }

uint8_t XmsAllocate(uint32_t kilobytes, uint16_t& handle) {
  if (Setting.Absent) {
    return xmsNotImplemented;
  }
  if (Failing()) {
    return Setting.FailCode;
  }
  auto free =
      std::find_if(Blocks.begin(), Blocks.end(), [](const TXmsBlock& b) { return !b.InUse; });
  if (free == Blocks.end()) {
    if (Blocks.size() >= kMaxHandles) {
      return xmsOutOfHandles;
    }
    Blocks.emplace_back();
    free = Blocks.end() - 1;
  }
  const std::size_t bytes = static_cast<std::size_t>(kilobytes) * 1024;
  void* address = nullptr;
  if (!Map(bytes, address)) {
    return xmsOutOfMemory;
  }
  free->InUse = true;
  free->Address = address;
  free->Bytes = bytes;
  handle = static_cast<uint16_t>(free - Blocks.begin() + 1);
  return xmsOk;
}

uint8_t XmsFree(uint16_t handle) {
  if (Setting.Absent) {
    return xmsNotImplemented;
  }
  if (Failing()) {
    return Setting.FailCode;
  }
  TXmsBlock* block = Find(handle);
  if (block == nullptr) {
    return xmsInvalidHandle;
  }
  Unmap(*block);
  block->InUse = false;
  return xmsOk;
}

uint8_t XmsResize(uint16_t handle, uint32_t kilobytes) {
  if (Setting.Absent) {
    return xmsNotImplemented;
  }
  if (Failing()) {
    return Setting.FailCode;
  }
  TXmsBlock* block = Find(handle);
  if (block == nullptr) {
    return xmsInvalidHandle;
  }
  const std::size_t bytes = static_cast<std::size_t>(kilobytes) * 1024;
  if (bytes == block->Bytes) {
    return xmsOk;
  }
#ifdef __linux__
  // Remapping moves pages instead of bytes, so a block that grows a kilobyte per write (the
  // XMS stream's way) does not copy itself over and over.
  if (block->Address != nullptr && bytes != 0) {
    void* moved = mremap(block->Address, block->Bytes, bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
      return xmsOutOfMemory;
    }
    block->Address = moved;
    block->Bytes = bytes;
    return xmsOk;
  }
#endif
  void* address = nullptr;
  if (!Map(bytes, address)) {
    return xmsOutOfMemory;
  }
  if (address != nullptr && block->Address != nullptr) {
    std::memcpy(address, block->Address, std::min(bytes, block->Bytes));
  }
  Unmap(*block);
  block->Address = address;
  block->Bytes = bytes;
  return xmsOk;
}

uint8_t XmsMoveBlock(const TXmsMove& move) {
  if (Setting.Absent) {
    return xmsNotImplemented;
  }
  if (Failing()) {
    return Setting.FailCode;
  }
  if (move.Length % 2 != 0) {
    return xmsInvalidLength;
  }
  if (move.SourceHandle != 0 && Find(move.SourceHandle) == nullptr) {
    return xmsInvalidSourceHandle;
  }
  if (move.DestHandle != 0 && Find(move.DestHandle) == nullptr) {
    return xmsInvalidDestHandle;
  }
  unsigned char* source = Locate(move.SourceHandle, move.SourceOffset, move.Length);
  if (source == nullptr) {
    return xmsInvalidSourceOffset;
  }
  unsigned char* dest = Locate(move.DestHandle, move.DestOffset, move.Length);
  if (dest == nullptr) {
    return xmsInvalidDestOffset;
  }
  if (move.Length != 0) {
    std::memmove(dest, source, move.Length);
  }
  return xmsOk;
}

uint32_t XmsBlockKilobytes(uint16_t handle) {
  TXmsBlock* block = Find(handle);
  return block != nullptr ? static_cast<uint32_t>(block->Bytes / 1024) : 0;
}

void SetXmsTestSetting(const TXmsTestSetting& setting) {
  Setting = setting;
  CallsLeft = setting.FailAfter;
}
