// Counted strings of the record and its shared memory home; see search_options.h.
#include "app/grep_run/search_options.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<TSharedRecordMemory> CreateSearchOptionsMemory() {
  return TSharedRecordMemory::Create(sizeof(TSearchOptions), kSearchOptionsOffset);
}

std::string CountedString(const std::uint8_t* field, std::size_t field_size) {
  const std::size_t length = std::min<std::size_t>(field[0], field_size - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

void SetCountedString(std::uint8_t* field, std::size_t field_size, std::string_view text) {
  std::size_t length = std::min(text.size(), field_size - 1);
  if (length < text.size()) {
    // Step back over continuation bytes to the start of the character that did not fit.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  field[0] = static_cast<std::uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}

void CopySearchOptions(const TSearchOptions& from, TSearchOptions& to) {
  std::memcpy(&to, &from, sizeof(TSearchOptions));
}
