// TLineCollection, the lines of one result window in file order. An item is a counted string
// (one length byte, then the line's bytes) in a pooled arena that the collection owns, and nil
// for an empty line; the arena's blocks are freed together when the collection goes, so a line
// costs its own bytes, its length byte and its slot in the item array. The result viewer
// (result_viewer.h) fills it while the window is made: the file reader (result_file_reader.h)
// reads a whole file into one block of the arena and turns it into counted lines where they
// stand, so loading copies no line; the gaps between them are squeezed out only when they add
// up to much. Saving a result (save_results.h) writes it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/objects/collection.h"

// The longest line a result keeps; the rest of a longer line is dropped.
inline constexpr std::size_t kMaxLineLength = 255;

class TLineCollection : public TCollection {
 public:
  TLineCollection();
  ~TLineCollection() override;

  // Appends LINE (cut to kMaxLineLength bytes); an empty line becomes a nil item. False, with
  // nothing appended, when the memory for it could not be had.
  bool AppendLine(std::string_view line);
  // True when appending a line of LENGTH bytes would have to allocate (a new arena block or a
  // larger item array): the moments at which the free memory can change.
  bool AppendWouldAllocate(std::size_t length) const;

  // Loading in place. TakeBlock makes BLOCK (SIZE bytes from std::malloc) an arena block; the
  // caller writes counted lines into it and appends each with AppendStored. False when it could
  // not be taken: the block is freed then.
  bool TakeBlock(std::uint8_t* block, std::size_t size);
  // Appends ITEM, a counted line of 1..kMaxLineLength bytes in the last taken block behind the
  // one appended before, or nil. Grow the item array first (ItemsFull, GrowItems): this never
  // allocates.
  void AppendStored(std::uint8_t* item) {
    Items.push_back(item);
    if (item != nullptr) {
      Text += item[0];
      StoredInBlock += 1 + std::size_t{item[0]};
    }
  }
  // Appends COUNT items at ITEMS as AppendStored would one by one; TEXT and STORED are their
  // lines' bytes without and with the length bytes. Make room first (ItemsLeft, GrowItems).
  void AppendStoredItems(void* const* items, std::size_t count, std::size_t text,
                         std::size_t stored) {
    Items.insert(Items.end(), items, items + count);
    Text += text;
    StoredInBlock += stored;
  }
  bool ItemsFull() const { return Items.size() == Items.capacity(); }
  std::size_t ItemsLeft() const { return Items.capacity() - Items.size(); }
  // Makes room for at least WANTED items in all (twice the present room when WANTED is less);
  // false when the memory could not be had.
  bool GrowItems(std::size_t wanted = 0);
  // The last taken block is filled: when much of it lies unused, its lines move together into
  // a block of their own size.
  void EndBlock();
  // The last taken block holds lines in its first USED bytes only and never will hold more
  // (a file that grew into a block larger than it needed): the memory pages wholly behind them
  // go back to the system where they stand at the next Compact, and no line moves.
  void TrimLastBlock(std::size_t used);

  // The text of an item (empty for nil).
  static std::string_view LineText(const void* item) {
    if (item == nullptr) {
      return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(item);
    return std::string_view(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  }
  std::string_view LineAt(int index) const { return LineText(At(index)); }

  // The bytes held for the lines besides their own text: length bytes, item slots, unused
  // arena space. What the benchmark reports per line.
  std::size_t OverheadBytes() const;
  // The lines' own bytes.
  std::size_t TextBytes() const { return Text; }

  // Gives back what the item array holds beyond its items, and the pages a trim left, once
  // loading has ended.
  void Compact();

  // The arena owns every line: freeing one item gives nothing back on its own.
  void FreeItem(void* item) override;

 private:
  struct TFreeBlock {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  using TBlock = std::unique_ptr<std::uint8_t, TFreeBlock>;

  std::uint8_t* Allocate(std::size_t bytes);
  bool AddBlock(std::uint8_t* block, std::size_t size);

  std::vector<TBlock> Blocks;
  std::size_t LastBlockSize = 0;
  // Bytes of the lines stored in the last taken block.
  std::size_t StoredInBlock = 0;
  std::size_t BlockBytes = 0;
  std::uint8_t* FreeSpace = nullptr;
  std::size_t FreeLeft = 0;
  std::size_t Text = 0;
  // The pages of the last block that TrimLastBlock gave up, until Compact gives them back.
  std::uintptr_t TrimFrom = 0;
  std::uintptr_t TrimTo = 0;
};
