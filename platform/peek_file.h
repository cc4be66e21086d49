// A file looked into by name without ever waiting on it: what the name stands for is found out
// before anything is opened, and only a regular file is opened, without blocking, so a FIFO, a
// device or a directory put in its place cannot stall the caller. Reads go by offset, and the
// file's identity (device, inode, size, change time) tells a caller whether what it learnt of
// the file earlier still holds. The preview engine (app/results/preview/) reads through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TPeekState {
  Readable,
  Gone,        // nothing of that name (any more)
  Unreadable,  // it exists, but may not be read; Error tells why
  Fifo,
  Device,
  Directory,
  Other,  // a socket or anything else that is no file
};

struct TPeekIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::int64_t ChangedNanoseconds = 0;
  bool operator==(const TPeekIdentity&) const = default;
};

class TPeekFile {
 public:
  explicit TPeekFile(const std::string& name);
  ~TPeekFile();
  TPeekFile(const TPeekFile&) = delete;
  TPeekFile& operator=(const TPeekFile&) = delete;

  TPeekState State() const { return State_; }
  int Error() const { return Error_; }  // errno of the failure, for Unreadable
  const TPeekIdentity& Identity() const { return Identity_; }

  // Up to LENGTH bytes at OFFSET into BUFFER; the count read (0 at the end), or -1 with Error
  // set.
  long ReadAt(std::uint64_t offset, char* buffer, std::size_t length);

 private:
  int Descriptor_ = -1;
  TPeekState State_ = TPeekState::Gone;
  int Error_ = 0;
  TPeekIdentity Identity_;
};
