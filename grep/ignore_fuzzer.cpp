// Fuzzes ignore files: the input up to the first NUL byte is an ignore file, the rest a path to
// judge. A plain pattern must always match its own text, and nothing may crash or run away.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grep/ignore_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view rules = input.substr(0, nul);
  std::string_view path = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto file = grepcom::IgnoreFile::Parse(rules);
  file->Match(path, name, false);
  file->Match(path, name, true);
  grepcom::WildMatch(rules, path, true);
  grepcom::WildMatch(rules, path, false);
  if (rules.find_first_of("*?[\\") == std::string_view::npos &&
      !grepcom::WildMatch(rules, rules, true)) {
    __builtin_trap();
  }
  return 0;
}
