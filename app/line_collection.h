// TLineCollection, the lines of one result window in file order. An item is a counted string
// (one length byte, then the line's bytes) in a pooled arena that the collection owns, and nil
// for an empty line; the arena's blocks are freed together when the collection goes, so a line
// costs its own bytes, its length byte and its slot in the item array. The result viewer
// (result_viewer.h) fills it while the window is made and draws from it; saving a result
// (save_results.h) writes it out.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // The text of an item (empty for nil).
  static std::string_view LineText(const void* item);
  std::string_view LineAt(int index) const { return LineText(At(index)); }

  // The bytes held for the lines besides their own text: length bytes, item slots, unused
  // arena space. What the benchmark reports per line.
  std::size_t OverheadBytes() const;
  // The lines' own bytes.
  std::size_t TextBytes() const { return Text; }

  // Gives back what the item array holds beyond its items, once loading has ended.
  void Compact();

  // The arena owns every line: freeing one item gives nothing back on its own.
  void FreeItem(void* item) override;

 private:
  std::uint8_t* Allocate(std::size_t bytes);

  std::vector<std::unique_ptr<std::uint8_t[]>> Blocks;
  std::size_t BlockBytes = 0;
  std::uint8_t* FreeSpace = nullptr;
  std::size_t FreeLeft = 0;
  std::size_t Text = 0;
};
