// The address text "SSSS:OOOO" by which keldor names its search options record: the segment
// selects the shared memory object, the offset places the record inside it. ParseAddress is
// strict, because a wrong address would write into the wrong bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace siphonex {

struct TRecordAddress {
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
};

// Exactly four hexadecimal digits, ':', four hexadecimal digits (either case); anything else
// gives no address.
std::optional<TRecordAddress> ParseAddress(std::string_view text);

}  // namespace siphonex
