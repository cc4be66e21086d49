// Opening a file by a name that the user typed or that the program chose in a directory that may
// belong to somebody else (keldor.dsk in the current directory, a Save as target). Two rules keep
// a planted entry from turning keldor against its user: a symbolic link is followed only when the
// user running keldor owns it (the kernel's protected_symlinks rule, applied to every directory),
// and a reader never blocks on a FIFO or a device, nor takes anything but a regular file. A link
// that may not be followed counts as no file at all. The replacement file (replacement_file.h)
// writes under the same link rule.
#pragma once

#include <cstddef>
#include <string>

// True when NAME is no symbolic link, or a link owned by the effective user, or nothing at all.
bool LinkMayBeFollowed(const std::string& name);

enum class TOpenOutcome {
  Opened,
  // Nothing of that name, or a link that may not be followed.
  Absent,
  // A directory: it opens, but is no file.
  Directory,
  // A FIFO, a device or a socket.
  NotRegularFile,
  // Any other failure; errno tells which.
  Failed,
};

struct TOpenedFile {
  TOpenOutcome Outcome = TOpenOutcome::Failed;
  // Read-only, close-on-exec and blocking again once the file proved regular; -1 unless Opened.
  int Descriptor = -1;
};

// Opens NAME for reading under both rules. The caller closes the descriptor.
TOpenedFile OpenRegularFile(const std::string& name);

// The whole of the regular file NAME into BYTES (emptied first); the outcome of the open, or
// Failed (errno set) when reading failed or the file is larger than LIMIT bytes.
TOpenOutcome ReadRegularFile(const std::string& name, std::string& bytes,
                             std::size_t limit = 64u << 20);
