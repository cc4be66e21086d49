// Fuzzes mask splitting and matching: a mask and a name, split at the first NUL byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grep/mask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view mask = input.substr(0, nul);
  std::string_view name = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  grepcom::SplitMask split = grepcom::SplitMaskPath(mask);
  if (split.Directory.size() + split.Name.size() != mask.size()) {
    __builtin_trap();
  }
  bool matches = grepcom::MaskMatches(split.Name, name);
  // A mask without wildcards always matches its own name.
  if (!grepcom::HasWildcards(split.Name) && !split.Name.empty() && split.Name == name && !matches) {
    __builtin_trap();
  }
  return 0;
}
