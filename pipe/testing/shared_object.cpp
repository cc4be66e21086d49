// The tests' shared memory object; see shared_object.h. It is created with O_EXCL, so a test
// never takes over the record of a keldor that happens to run under the same user.
#include "pipe/testing/shared_object.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace siphonex::testing {

// Gives a test a POSIX shared memory object of its own under a name derived from the user id and a
// 16-bit segment value. The constructor finds a free segment, sizes the object and fills it with
// PatternByte values. AddressText then supplies the address for the program under test, and
// Contents reads the bytes back for comparison. The open descriptor and the segment value are held
// from constructor to destructor, which closes the one and unlinks the name built from the other.
std::string TTestSharedObject::NameFor(std::uint16_t segment) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "/keldor-%u-%04X", static_cast<unsigned>(getuid()),
                static_cast<unsigned>(segment));
  return buffer;
}

TTestSharedObject::TTestSharedObject(std::size_t size) : Size(size) {
  std::uint16_t candidate = static_cast<std::uint16_t>(getpid() * 7919u);
  // The 16-bit candidate wraps, so 0x10000 attempts try each segment value once. Process id 10
  // starts at 79190 mod 65536 = 13654, segment 3556.
  for (unsigned attempt = 0; attempt < 0x10000 && Descriptor < 0; ++attempt, ++candidate) {
    Descriptor = shm_open(NameFor(candidate).c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    // Only a name already in use is worth another candidate; other errors end the search at once.
    if (Descriptor < 0 && errno != EEXIST) {
      throw std::runtime_error("shm_open failed");
    }
    SegmentValue = candidate;
  }
  // A new object has length zero, so it gets its size before the pattern is written.
  if (Descriptor < 0 || ftruncate(Descriptor, static_cast<off_t>(size)) != 0) {
    throw std::runtime_error("no shared memory object");
  }
  std::string pattern(size, '\0');
  for (std::size_t position = 0; position < size; ++position) {
    pattern[position] = static_cast<char>(PatternByte(position));
  }
  if (pwrite(Descriptor, pattern.data(), size, 0) != static_cast<ssize_t>(size)) {
    throw std::runtime_error("cannot fill shared memory object");
  }
}

TTestSharedObject::~TTestSharedObject() {
  close(Descriptor);
  shm_unlink(NameFor(SegmentValue).c_str());
}

std::string TTestSharedObject::AddressText(std::uint16_t offset) const {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%04X:%04X", static_cast<unsigned>(SegmentValue),
                static_cast<unsigned>(offset));
  return buffer;
}

std::string TTestSharedObject::Contents() const {
  std::string bytes(Size, '\0');
  if (pread(Descriptor, bytes.data(), Size, 0) != static_cast<ssize_t>(Size)) {
    throw std::runtime_error("cannot read shared memory object");
  }
  return bytes;
}

void TTestSharedObject::ChangeOwner(unsigned uid) {
  // A group of -1 leaves the group unchanged. The name keeps the uid of the creating process, so
  // the object can still be found and unlinked.
  if (fchown(Descriptor, uid, static_cast<gid_t>(-1)) != 0) {
    throw std::runtime_error("fchown failed");
  }
}

}  // namespace siphonex::testing
