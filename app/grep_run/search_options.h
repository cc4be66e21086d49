// The search options record: the 193-byte layout that the search dialog fills and that siphonex
// writes GREP's defaults into (option word at 170, word-character set at 172). It lives in a
// shared memory object (platform/shared_record_memory.h) at a fixed offset for the whole run;
// the search setup (search_runs.h) points at it. The option bits, their letters and check box texts
// are one table (support/search_option_bits.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shared_record_memory.h"
#include "support/search_option_bits.h"

static_assert(std::endian::native == std::endian::little,
              "the option word is shared as a little-endian 16-bit value");

#pragma pack(push, 1)
struct TSearchOptions {
  // Counted strings: one length byte, then the characters.
  std::uint8_t SearchText[41];
  std::uint8_t FileMask[129];
  std::uint16_t OptionFlags;
  std::uint8_t WordSet[21];
};
#pragma pack(pop)

static_assert(sizeof(TSearchOptions) == 193);
static_assert(offsetof(TSearchOptions, SearchText) == 0);
static_assert(offsetof(TSearchOptions, FileMask) == 41);
static_assert(offsetof(TSearchOptions, OptionFlags) == 170);
static_assert(offsetof(TSearchOptions, WordSet) == 172);

// Where the record sits inside the shared memory object: the OOOO of the address text.
inline constexpr std::uint16_t kSearchOptionsOffset = 0x0100;

// A shared memory object holding a zeroed record at kSearchOptionsOffset; null on failure.
std::unique_ptr<TSharedRecordMemory> CreateSearchOptionsMemory();

// The text of a counted string field. A length byte beyond the field is taken as the field's
// whole size, so a damaged record never reads past its field.
std::string CountedString(const std::uint8_t* field, std::size_t field_size);

// Stores text in a counted string field, cut to the field's capacity at a character boundary,
// so a cut never leaves half a UTF-8 sequence behind.
void SetCountedString(std::uint8_t* field, std::size_t field_size, std::string_view text);

template <std::size_t N>
std::string CountedString(const std::uint8_t (&field)[N]) {
  return CountedString(field, N);
}

template <std::size_t N>
void SetCountedString(std::uint8_t (&field)[N], std::string_view text) {
  SetCountedString(field, N, text);
}

// Copies a whole record, as the dialog's get-data and set-data do.
void CopySearchOptions(const TSearchOptions& from, TSearchOptions& to);
