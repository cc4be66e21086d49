// Opening, checking and writing keldor's shared record; see target_record.h. The object is
// opened without O_CREAT, so a wrong address can never make a new object appear, and its owner
// and size are checked before the first byte is written.
#include "pipe/target_record.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace siphonex {

std::string TTargetRecord::ObjectNameFor(std::uint16_t segment) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "/keldor-%u-%04X", static_cast<unsigned>(getuid()),
                static_cast<unsigned>(segment));
  return buffer;
}

std::unique_ptr<TTargetRecord> TTargetRecord::Open(TRecordAddress address, std::string& error) {
  const std::string name = ObjectNameFor(address.Segment);
  const int descriptor = shm_open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
  if (descriptor < 0) {
    error = "cannot open " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  const std::size_t needed = std::size_t{address.Offset} + kRecordSize;
  struct stat status {};
  void* mapping = MAP_FAILED;
  if (fstat(descriptor, &status) != 0) {
    error = "cannot examine " + name + ": " + std::strerror(errno);
  } else if (!S_ISREG(status.st_mode) || status.st_uid != getuid()) {
    error = name + " does not belong to this user";
  } else if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) < needed) {
    error = name + " is too small for the record";
  } else {
    mapping = mmap(nullptr, needed, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (mapping == MAP_FAILED) {
      error = "cannot map " + name + ": " + std::strerror(errno);
    }
  }
  close(descriptor);
  if (mapping == MAP_FAILED) {
    return nullptr;
  }
  return std::unique_ptr<TTargetRecord>(new TTargetRecord(mapping, needed, address.Offset));
}

TTargetRecord::TTargetRecord(void* mapping, std::size_t mapping_size, std::uint16_t offset)
    : Mapping(mapping), MappingSize(mapping_size), RecordOffset(offset) {}

TTargetRecord::~TTargetRecord() { munmap(Mapping, MappingSize); }

std::uint16_t TTargetRecord::OptionFlags() const {
  const unsigned char* word = Field(kOptionFlagsOffset);
  return static_cast<std::uint16_t>(word[0] | (word[1] << 8));
}

void TTargetRecord::SetOptionFlags(std::uint16_t flags) {
  unsigned char* word = Field(kOptionFlagsOffset);
  word[0] = static_cast<unsigned char>(flags & 0xFF);
  word[1] = static_cast<unsigned char>(flags >> 8);
}

void TTargetRecord::SetWordSet(std::string_view set) {
  const std::size_t length = set.size() < kMaxWordSetLength ? set.size() : kMaxWordSetLength;
  unsigned char* field = Field(kWordSetOffset);
  field[0] = static_cast<unsigned char>(length);
  // An empty view may carry no pointer at all, and memcpy must not see one.
  if (length > 0) {
    std::memcpy(field + 1, set.data(), length);
  }
}

}  // namespace siphonex
