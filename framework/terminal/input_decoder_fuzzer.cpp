// Arbitrary bytes into the terminal input decoder: it must never crash, hang or keep bytes it
// can no longer use. Input is fed in three reads, each decoded before the next, to exercise
// sequences and control strings split across reads and the Alt rule at read ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t first = size > 0 ? data[0] % (size + 1) : 0;
  std::size_t second =
      size > 1 ? std::max(first, static_cast<std::size_t>(data[1] % (size + 1))) : first;
  TInputDecoder decoder;
  TInputItem item;
  std::size_t items = 0;
  decoder.Feed(bytes.substr(0, first));
  while (decoder.Next(item)) {
    ++items;
  }
  decoder.Feed(bytes.substr(first, second - first));
  while (decoder.Next(item)) {
    ++items;
  }
  decoder.Feed(bytes.substr(second));
  while (decoder.Next(item, true)) {
    ++items;
  }
  // Each item takes at least one byte; with the flush nothing may be left waiting.
  if (items > size || decoder.Pending()) {
    std::abort();
  }
  if (item.Kind == TInputKind::Key && item.KeyDown.TextLength > 4) {
    std::abort();
  }
  return 0;
}
