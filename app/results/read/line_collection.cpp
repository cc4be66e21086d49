// TLineCollection's arena: blocks of growing size, each line packed behind the previous one, and
// blocks that a loader filled in place. Blocks come from std::malloc so that a taken block and
// an allocated one are freed alike.
#include "app/results/read/line_collection.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Blocks double from kFirstBlock up to kArenaBlock: a short result holds little, and in a long
// one the unused tail of each block stays far below one byte a line.
constexpr std::size_t kFirstBlock = 4 * 1024;
constexpr std::size_t kArenaBlock = 256 * 1024;

}  // namespace

TLineCollection::TLineCollection() : TCollection(5, 5) {}

TLineCollection::~TLineCollection() { DeleteAll(); }

void TLineCollection::FreeItem(void*) {}

bool TLineCollection::AddBlock(std::uint8_t* block, std::size_t size) {
  try {
    Blocks.emplace_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return false;
  }
  BlockBytes += size;
  LastBlockSize = size;
  return true;
}

std::uint8_t* TLineCollection::Allocate(std::size_t bytes) {
  if (bytes > FreeLeft) {
    const std::size_t size =
        std::max(bytes, std::min(kArenaBlock, std::max(kFirstBlock, BlockBytes)));
    auto* block = static_cast<std::uint8_t*>(std::malloc(size));
    if (block == nullptr || !AddBlock(block, size)) {
      return nullptr;
    }
    FreeSpace = block;
    FreeLeft = size;
  }
  std::uint8_t* result = FreeSpace;
  FreeSpace += bytes;
  FreeLeft -= bytes;
  return result;
}

bool TLineCollection::TakeBlock(std::uint8_t* block, std::size_t size) {
  if (!AddBlock(block, size)) {
    return false;
  }
  // The taken block is the caller's to fill: lines appended one by one go to a fresh block.
  FreeSpace = nullptr;
  FreeLeft = 0;
  StoredInBlock = 0;
  return true;
}

bool TLineCollection::GrowItems(std::size_t wanted) {
  if (wanted <= Items.capacity()) {
    wanted = std::max<std::size_t>(16, Items.capacity() * 2);
  }
  try {
    Items.reserve(wanted);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ItemLimit = std::max(ItemLimit, static_cast<int>(std::min<std::size_t>(
                                      Items.capacity(), static_cast<std::size_t>(INT32_MAX))));
  return true;
}

void TLineCollection::EndBlock() {
  if (Blocks.empty()) {
    return;
  }
  // A small waste stays: moving the lines needs both blocks at once for a moment.
  const std::size_t unused = LastBlockSize - StoredInBlock;
  if (unused <= LastBlockSize / 8) {
    return;
  }
  const std::size_t used = StoredInBlock;
  auto* block = used == 0 ? nullptr : static_cast<std::uint8_t*>(std::malloc(used));
  if (used != 0 && block == nullptr) {
    return;
  }
  // The stored lines lie in the block in item order, each behind the one before.
  const auto first = reinterpret_cast<std::uintptr_t>(Blocks.back().get());
  const std::uintptr_t size = LastBlockSize;
  std::size_t moved = 0;
  for (void*& item : Items) {
    const auto at = reinterpret_cast<std::uintptr_t>(item);
    if (item != nullptr && at >= first && at - first < size) {
      const std::size_t bytes = 1 + std::size_t{*static_cast<std::uint8_t*>(item)};
      std::memcpy(block + moved, item, bytes);
      item = block + moved;
      moved += bytes;
    }
  }
  BlockBytes -= unused;
  LastBlockSize = used;
  // The pages to give back lay in the block that goes now.
  TrimFrom = TrimTo = 0;
  if (used == 0) {
    Blocks.pop_back();
  } else {
    Blocks.back().reset(block);
  }
}

void TLineCollection::TrimLastBlock(std::size_t used) {
  if (Blocks.empty() || used >= LastBlockSize) {
    return;
  }
  const auto start = reinterpret_cast<std::uintptr_t>(Blocks.back().get());
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (start + used + page - 1) & ~(page - 1);
  const std::uintptr_t to = (start + LastBlockSize) & ~(page - 1);
  // The pages in between belong to this block alone; given back (at the next Compact, as
  // giving back many pages takes a while), they read as zeros again if touched, which nothing
  // does.
  if (to > from) {
    TrimFrom = from;
    TrimTo = to;
  }
  BlockBytes -= LastBlockSize - used;
  LastBlockSize = used;
}

bool TLineCollection::AppendWouldAllocate(std::size_t length) const {
  const std::size_t stored = length == 0 ? 0 : 1 + std::min(length, kMaxLineLength);
  return ItemsFull() || stored > FreeLeft;
}

bool TLineCollection::AppendLine(std::string_view line) {
  line = line.substr(0, kMaxLineLength);
  if (ItemsFull() && !GrowItems()) {
    return false;
  }
  if (line.empty()) {
    Insert(nullptr);
    return true;
  }
  std::uint8_t* item = Allocate(line.size() + 1);
  if (item == nullptr) {
    return false;
  }
  item[0] = static_cast<std::uint8_t>(line.size());
  std::memcpy(item + 1, line.data(), line.size());
  Text += line.size();
  Insert(item);
  return true;
}

std::size_t TLineCollection::OverheadBytes() const {
  return BlockBytes - Text + Items.capacity() * sizeof(void*);
}

void TLineCollection::Compact() {
  if (TrimTo > TrimFrom) {
    static_cast<void>(madvise(reinterpret_cast<void*>(TrimFrom), TrimTo - TrimFrom, MADV_DONTNEED));
    TrimFrom = TrimTo = 0;
  }
  // Only when it pays: the copy needs both arrays at once for a moment.
  if (Items.capacity() - Items.size() > Items.size() / 8) {
    try {
      Items.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
  }
}
