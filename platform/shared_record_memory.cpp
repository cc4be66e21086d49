// Creation, mapping and removal of the shared record memory; see shared_record_memory.h. The
// 16-bit name value starts at a point drawn from the process id and the clock and walks all
// 65536 values, so two Keldors of one user never share an object.
#include "platform/shared_record_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/cleanup_registry.h"

namespace {

// Has the plain function-and-context shape the cleanup registry calls; the context is the object's
// name as a C string, which must stay valid while registered.
void UnlinkAction(void* context) { shm_unlink(static_cast<const char*>(context)); }

// Multiplies the process id in unsigned arithmetic, where overflow is defined, mixes in the
// nanoseconds and keeps the low 16 bits. A collision costs only another try in Create.
std::uint16_t FirstCandidate() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint16_t>(static_cast<unsigned>(getpid()) * 40503u ^
                                    static_cast<unsigned>(now.tv_nsec));
}

}  // namespace

std::string TSharedRecordMemory::NameFor(std::uint16_t segment) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "/keldor-%u-%04X", static_cast<unsigned>(getuid()),
                static_cast<unsigned>(segment));
  return buffer;
}

std::unique_ptr<TSharedRecordMemory> TSharedRecordMemory::Create(std::size_t record_size,
                                                                 std::uint16_t record_offset) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
  // The offset counts towards the size: with 4096-byte pages, offset 260 and size 193 need 453
  // bytes, rounded up to 4096.
  const std::size_t needed = std::size_t{record_offset} + record_size;
  const std::size_t mapping_size = (needed + page_size - 1) / page_size * page_size;

  std::uint16_t candidate = FirstCandidate();
  // The counter bounds the walk, since the 16-bit candidate wraps from 0xFFFF to 0 and could never
  // end it.
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt, ++candidate) {
    std::string name = NameFor(candidate);
    int descriptor = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      // Only a taken name moves on to the next value; other errors end the search with shm_open's
      // errno.
      if (errno == EEXIST) {
        continue;
      }
      return nullptr;
    }
    // The object must be whole before anyone is told its name.
    void* mapping = MAP_FAILED;
    // Growing the new, empty object fills it with zeros. If this fails, the mapping stays
    // MAP_FAILED, so one check below covers both calls.
    if (ftruncate(descriptor, static_cast<off_t>(mapping_size)) == 0) {
      mapping = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    // Saved because close and shm_unlink may overwrite errno. The mapping outlives the closed
    // descriptor.
    int saved_error = errno;
    close(descriptor);
    if (mapping == MAP_FAILED) {
      shm_unlink(name.c_str());
      errno = saved_error;
      return nullptr;
    }
    return std::unique_ptr<TSharedRecordMemory>(new TSharedRecordMemory(
        std::move(name), candidate, record_offset, record_size, mapping, mapping_size));
  }
  errno = EEXIST;
  return nullptr;
}

TSharedRecordMemory::TSharedRecordMemory(std::string name, std::uint16_t segment,
                                         std::uint16_t offset, std::size_t size, void* mapping,
                                         std::size_t mapping_size)
    : ObjectName(std::move(name)),
      NameValue(segment),
      RecordOffset(offset),
      Size(size),
      Mapping(mapping),
      MappingSize(mapping_size) {
  // Registers the member's own characters, not the moved-from argument's; copying is deleted, so
  // the pointer holds for the object's life.
  CleanupSlot = RegisterCleanup(UnlinkAction, const_cast<char*>(ObjectName.c_str()));
}

TSharedRecordMemory::~TSharedRecordMemory() {
  // Unlinking before unregistering leaves no moment when a fatal signal would find the name
  // present but unregistered.
  shm_unlink(ObjectName.c_str());
  UnregisterCleanup(CleanupSlot);
  munmap(Mapping, MappingSize);
}
