// Arbitrary bytes into the terminal input decoder: it must never crash, hang or keep bytes it
// can no longer use. Input is fed in two pieces to exercise sequences split across reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t split = size > 0 ? data[0] % (size + 1) : 0;
  TInputDecoder decoder;
  TInputItem item;
  decoder.Feed(bytes.substr(0, split));
  std::size_t items = 0;
  while (decoder.Next(item)) {
    ++items;
  }
  decoder.Feed(bytes.substr(split));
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
