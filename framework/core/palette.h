// A palette maps a view's colour indices (1-based) to entries of its owner's palette, and at the
// top, the application's palette, to screen attributes. A palette is just a byte string; index 0
// is reserved (classic palettes use it for the length), so entry I is operator[](I).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TPalette {
 public:
  TPalette() = default;
  TPalette(const char* data, std::size_t size) : Data(data, size) {}
  explicit TPalette(std::string_view data) : Data(data) {}

  std::size_t Size() const { return Data.size(); }
  bool Empty() const { return Data.empty(); }
  // Entry I for 1 <= I <= Size(); 0 for anything else (an unmapped colour).
  uint8_t operator[](std::size_t i) const {
    return i >= 1 && i <= Data.size() ? static_cast<uint8_t>(Data[i - 1]) : 0;
  }
  void Set(std::size_t i, uint8_t value) {
    if (i >= 1 && i <= Data.size()) {
      Data[i - 1] = static_cast<char>(value);
    }
  }
  const std::string& Bytes() const { return Data; }
  friend bool operator==(const TPalette& a, const TPalette& b) = default;

 private:
  std::string Data;
};
