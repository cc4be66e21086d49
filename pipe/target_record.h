// keldor's search options record as siphonex reaches it: a shared memory object of keldor's
// (and so of our own) user, "/keldor-<uid>-<SSSS>", with the 193-byte record at offset OOOO.
// siphonex touches only the option word and the word-character set; the search text and the
// file mask (bytes 0 to 169) are never read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pipe/address_text.h"

namespace siphonex {

inline constexpr std::size_t kRecordSize = 193;
inline constexpr std::size_t kOptionFlagsOffset = 170;
inline constexpr std::size_t kWordSetOffset = 172;
inline constexpr std::size_t kMaxWordSetLength = 20;

class TTargetRecord {
 public:
  // Null, with a one-line reason in error, when the object is missing, belongs to another
  // user, is too small for the record or cannot be mapped. Nothing is written then.
  static std::unique_ptr<TTargetRecord> Open(TRecordAddress address, std::string& error);
  ~TTargetRecord();

  TTargetRecord(const TTargetRecord&) = delete;
  TTargetRecord& operator=(const TTargetRecord&) = delete;

  // The name shm_open takes for a segment value: four upper-case hexadecimal digits.
  static std::string ObjectNameFor(std::uint16_t segment);

  std::uint16_t OptionFlags() const;
  void SetOptionFlags(std::uint16_t flags);
  // Stores a counted string; a longer set is cut to kMaxWordSetLength.
  void SetWordSet(std::string_view set);

 private:
  TTargetRecord(void* mapping, std::size_t mapping_size, std::uint16_t offset);

  unsigned char* Field(std::size_t field_offset) const {
    return static_cast<unsigned char*>(Mapping) + RecordOffset + field_offset;
  }

  void* Mapping;
  std::size_t MappingSize;
  std::uint16_t RecordOffset;
};

}  // namespace siphonex
