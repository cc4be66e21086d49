// TLineCollection's arena: blocks of growing size, each line packed behind the previous one.
#include "app/line_collection.h"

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

std::uint8_t* TLineCollection::Allocate(std::size_t bytes) {
  if (bytes > FreeLeft) {
    const std::size_t size =
        std::max(bytes, std::min(kArenaBlock, std::max(kFirstBlock, BlockBytes)));
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[size]);
    if (block == nullptr) {
      return nullptr;
    }
    FreeSpace = block.get();
    FreeLeft = size;
    BlockBytes += size;
    try {
      Blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      BlockBytes -= size;
      FreeSpace = nullptr;
      FreeLeft = 0;
      return nullptr;
    }
  }
  std::uint8_t* result = FreeSpace;
  FreeSpace += bytes;
  FreeLeft -= bytes;
  return result;
}

bool TLineCollection::AppendWouldAllocate(std::size_t length) const {
  const std::size_t stored = length == 0 ? 0 : 1 + std::min(length, kMaxLineLength);
  return Items.size() == Items.capacity() || stored > FreeLeft;
}

bool TLineCollection::AppendLine(std::string_view line) {
  line = line.substr(0, kMaxLineLength);
  if (Items.size() == Items.capacity()) {
    try {
      Items.reserve(std::max<std::size_t>(16, Items.capacity() * 2));
    } catch (const std::bad_alloc&) {
      return false;
    }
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

std::string_view TLineCollection::LineText(const void* item) {
  if (item == nullptr) {
    return {};
  }
  const auto* bytes = static_cast<const std::uint8_t*>(item);
  return std::string_view(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

std::size_t TLineCollection::OverheadBytes() const {
  return BlockBytes - Text + Items.capacity() * sizeof(void*);
}

void TLineCollection::Compact() {
  // Only when it pays: the copy needs both arrays at once for a moment.
  if (Items.capacity() - Items.size() > Items.size() / 8) {
    try {
      Items.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
  }
}
