// A POSIX shared memory object that holds one fixed-size record at a fixed offset, so that a
// child program can write into the parent's record by an address text "SSSS:OOOO". The object is
// named "/keldor-<uid>-<SSSS>", created with O_EXCL and mode 0600, and unlinked when its owner
// goes or a fatal signal arrives (through cleanup_registry.h). The mapping never moves. Its last
// bytes, past the record, name the owner's process, so that the objects of killed Keldors
// (SIGKILL leaves no chance to clean up) are swept when the next one starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TSharedRecordMemory {
 public:
  // Null when no free name could be created or the object cannot be sized or mapped; errno
  // tells why. The record's bytes start as zeros.
  static std::unique_ptr<TSharedRecordMemory> Create(std::size_t record_size,
                                                     std::uint16_t record_offset);
  ~TSharedRecordMemory();

  TSharedRecordMemory(const TSharedRecordMemory&) = delete;
  TSharedRecordMemory& operator=(const TSharedRecordMemory&) = delete;

  void* Record() const { return static_cast<unsigned char*>(Mapping) + RecordOffset; }
  std::size_t RecordSize() const { return Size; }
  std::uint16_t Segment() const { return NameValue; }
  std::uint16_t Offset() const { return RecordOffset; }
  // The object's name as shm_open takes it, "/keldor-<uid>-<SSSS>".
  const std::string& Name() const { return ObjectName; }

  // "/keldor-<uid>-<SSSS>" for the given value: four upper-case hexadecimal digits.
  static std::string NameFor(std::uint16_t segment);

  // Unlinks this user's objects whose owner process is gone; Create calls it first.
  static void SweepStaleObjects();

 private:
  TSharedRecordMemory(std::string name, std::uint16_t segment, std::uint16_t offset,
                      std::size_t size, void* mapping, std::size_t mapping_size);

  std::string ObjectName;
  std::uint16_t NameValue;
  std::uint16_t RecordOffset;
  std::size_t Size;
  void* Mapping;
  std::size_t MappingSize;
  int CleanupSlot = -1;
};
