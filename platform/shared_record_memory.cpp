// Creation, mapping, removal and the sweep of the shared record memory; see
// shared_record_memory.h. The
// 16-bit name value starts at a point drawn from the process id and the clock and walks all
// 65536 values, so two Keldors of one user never share an object.
#include "platform/shared_record_memory.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/cleanup_registry.h"

namespace {

// Makes a named shared memory object for a record, stamps its owner's process id at the end and
// removes it when done. Create first sweeps out objects whose owner no longer runs, then tries
// names until one is free, sizes and maps the object, writes the trailer and hands the mapping to
// a TSharedRecordMemory. From construction to destruction the name is also in the cleanup
// registry. The sweep relies on the name format and the trailer that Create writes, so these must
// change together.
void UnlinkAction(void* context) { shm_unlink(static_cast<const char*>(context)); }

// The last bytes of the object name its owner process, past the record that children write, so
// that a later start can tell the object of a killed Keldor from one in use.
struct TOwnerTrailer {
  char Magic[4];
  std::uint32_t Owner;
};
// Four bytes without a terminating zero, so it is compared and copied by size and not as a string.
constexpr char kOwnerMagic[4] = {'K', 'O', 'W', 'N'};
// Where the objects that shm_open names live.
constexpr char kObjectDirectory[] = "/dev/shm";

// Every doubt gives false, so the object is kept: one of another user, too small, unreadable or
// without the mark. An object still being made has no mark yet and is kept as well.
bool StaleObject(int directory, const char* name) {
  struct stat status {};
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != getuid() || status.st_size < static_cast<off_t>(sizeof(TOwnerTrailer))) {
    return false;
  }
  const int descriptor = openat(directory, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) {
    return false;
  }
  TOwnerTrailer trailer{};
  // The trailer is the last 8 bytes: in an object of 4096 bytes it is read at 4088.
  const bool read_whole = pread(descriptor, &trailer, sizeof(trailer),
                                status.st_size - static_cast<off_t>(sizeof(trailer))) ==
                          static_cast<ssize_t>(sizeof(trailer));
  close(descriptor);
  if (!read_whole || std::memcmp(trailer.Magic, kOwnerMagic, sizeof(kOwnerMagic)) != 0) {
    return false;
  }
  const auto owner = static_cast<pid_t>(trailer.Owner);
  // Signal 0 sends nothing and only asks whether the process exists; an error other than ESRCH
  // means that it may. Ids of 0 or below would address process groups, so they are ruled out
  // first.
  return owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH;
}

// Only spreads the starting points; that a name is unique comes from O_EXCL in Create.
std::uint16_t FirstCandidate() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint16_t>(static_cast<unsigned>(getpid()) * 40503u ^
                                    static_cast<unsigned>(now.tv_nsec));
}

}  // namespace

// The value always takes four digits, which the sweep counts on: user 1000 and value 0x2A give
// "/keldor-1000-002A".
std::string TSharedRecordMemory::NameFor(std::uint16_t segment) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "/keldor-%u-%04X", static_cast<unsigned>(getuid()),
                static_cast<unsigned>(segment));
  return buffer;
}

void TSharedRecordMemory::SweepStaleObjects() {
  const int directory = open(kObjectDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    return;
  }
  DIR* listing = fdopendir(directory);
  if (listing == nullptr) {
    close(directory);
    return;
  }
  // Drops the leading slash and the four digits: "/keldor-1000-0000" has 17 characters, and the 12
  // from position 1 are "keldor-1000-".
  const std::string prefix = NameFor(0).substr(1, NameFor(0).size() - 5);
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
        StaleObject(dirfd(listing), entry->d_name)) {
      // Removed only after the listing is closed, so the directory does not change under readdir;
      // shm_unlink wants the slash back.
      stale.push_back("/" + name);
    }
  }
  closedir(listing);
  for (const std::string& name : stale) {
    shm_unlink(name.c_str());
  }
}

std::unique_ptr<TSharedRecordMemory> TSharedRecordMemory::Create(std::size_t record_size,
                                                                 std::uint16_t record_offset) {
  SweepStaleObjects();
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
  const std::size_t needed = std::size_t{record_offset} + record_size + sizeof(TOwnerTrailer);
  // Rounds up to whole pages: with pages of 4096, 124 bytes needed give 4096 and 4097 give 8192.
  const std::size_t mapping_size = (needed + page_size - 1) / page_size * page_size;

  std::uint16_t candidate = FirstCandidate();
  // The 16-bit candidate wraps from 0xFFFF to 0, so 65536 attempts try each value once.
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt, ++candidate) {
    std::string name = NameFor(candidate);
    int descriptor = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) {
        continue;
      }
      return nullptr;
    }
    // The object must be whole before anyone is told its name.
    void* mapping = MAP_FAILED;
    if (ftruncate(descriptor, static_cast<off_t>(mapping_size)) == 0) {
      mapping = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    // Saved because close and shm_unlink may overwrite the cause. The mapping stays valid without
    // the descriptor.
    int saved_error = errno;
    close(descriptor);
    if (mapping == MAP_FAILED) {
      shm_unlink(name.c_str());
      errno = saved_error;
      return nullptr;
    }
    TOwnerTrailer trailer{};
    std::memcpy(trailer.Magic, kOwnerMagic, sizeof(kOwnerMagic));
    trailer.Owner = static_cast<std::uint32_t>(getpid());
    // The size includes the trailer, so even with no room left by the rounding it starts no
    // earlier than the record's end.
    std::memcpy(static_cast<char*>(mapping) + mapping_size - sizeof(trailer), &trailer,
                sizeof(trailer));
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
  // The registry gets a pointer into ObjectName, which must therefore stay unchanged until the
  // destructor unregisters it.
  CleanupSlot = RegisterCleanup(UnlinkAction, const_cast<char*>(ObjectName.c_str()));
}

TSharedRecordMemory::~TSharedRecordMemory() {
  // Unlinked while still registered, so a signal in between finds the name covered. Only the name
  // goes; a process that has mapped the object keeps its memory.
  shm_unlink(ObjectName.c_str());
  UnregisterCleanup(CleanupSlot);
  munmap(Mapping, MappingSize);
}
