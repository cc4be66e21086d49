// The file calls of a replace across files, each of which must never leave a file half written:
// reading a file without following a link (a link is followed only on purpose, into the
// searched tree), with its identity (device, inode, size, change time)
// to check against later; writing new bytes for a file as a temporary file in its own directory
// that takes the old file's owner and mode, is synced and renamed over the old file only while
// the old file is still the one that was read; a private directory of this user's that is no
// link (where the replace journal lives) and the whole-file writes within it; an advisory lock
// that two programs applying at once both take. The replace engine in app/results/replace/ is
// built over these; replacement_file.h is the simpler writer of saved results.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a file was when it was read; two identities are the same file unchanged when device,
// inode, size, modification and change time agree (the change time cannot be set back).
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  long ModifiedNanoseconds = 0;
  std::int64_t ChangedSeconds = 0;
  long ChangedNanoseconds = 0;
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
  nlink_t Links = 0;

  bool SameUnchanged(const TFileIdentity& other) const;
};

enum class TFileCheck {
  Ok,
  Missing,
  SymbolicLink,
  NotRegular,
  SeveralLinks,
  ReadOnly,
  TooLarge,
  // Any other failure: the errno value beside it tells which.
  Failed,
};

struct TFileRead {
  TFileCheck Check = TFileCheck::Failed;
  int Error = 0;
  TFileIdentity Identity;
};

// Reads the whole regular file PATH into BYTES without following a link at its last component.
// With FOR_WRITING, a file with more than one hard link or one this user may not write (its
// permission bits say so even to the superuser, or the file system is read-only) is refused
// before it is read.
TFileRead ReadFileForReplace(const std::string& path, std::string& bytes, bool for_writing,
                             std::size_t limit = std::size_t{1} << 31);

// Whether a replace may write through the symbolic link PATH: only a link of this user's (the
// kernel's protected-symlinks rule, applied to every directory) whose final target is a regular
// file inside the directory TREE. Followed comes with the target's absolute path.
enum class TLinkCheck { Followed, Outside, Foreign, Broken };
struct TLinkTarget {
  TLinkCheck Check = TLinkCheck::Broken;
  std::string Target;
};
TLinkTarget LinkTargetInside(const std::string& path, const std::string& tree);

enum class TWriteOutcome {
  Written,
  // The name no longer holds the file that was read: nothing was renamed.
  Changed,
  // A step failed (errno value in Error): the old file stays whole, the temporary file is gone.
  Failed,
};

struct TFileWrite {
  TWriteOutcome Outcome = TWriteOutcome::Failed;
  int Error = 0;
  TFileIdentity Identity;  // the new file's, when written
};

// Writes BYTES as the new content of PATH, whose old file had identity EXPECTED: a temporary file
// beside it takes the old owner and mode, is synced when SYNC, and is renamed over PATH once
// PATH is checked to be the same file unchanged. The directory itself is not synced here
// (SyncDirectoryOf, once for many files).
TFileWrite ReplaceFileContent(const std::string& path, std::string_view bytes,
                              const TFileIdentity& expected, bool sync);

// The temporary files that ReplaceFileContent makes for PATH carry this prefix beside it, so
// that what a killed program left behind can be found and removed.
std::string TemporaryPrefixFor(const std::string& path);
// Removes the leftovers of killed writes of PATHS, each directory read once; the number removed.
int RemoveLeftoverTemporaries(const std::vector<std::string>& paths);

// Syncs the directory holding PATH, so that a rename in it outlasts a power cut. 0 or errno.
int SyncDirectoryOf(const std::string& path);

// A directory of this user's, made (with its missing parents) mode 0700 when absent.
enum class TPrivateDirectoryCheck { Ok, SymbolicLink, NotDirectory, ForeignOwner, Failed };
struct TPrivateDirectory {
  TPrivateDirectoryCheck Check = TPrivateDirectoryCheck::Failed;
  int Error = 0;
};
TPrivateDirectory MakePrivateDirectory(const std::string& path);

// Writes BYTES as the file NAME in DIRECTORY whole or not at all (temporary file, sync, rename,
// directory sync when SYNC). 0 or errno; ENOSPC, EDQUOT and EFBIG arrive as themselves.
int WriteWholeFile(const std::string& directory, const std::string& name, std::string_view bytes,
                   bool sync);
// The whole of DIRECTORY/NAME, not following a link; 0 or errno.
int ReadWholeFile(const std::string& directory, const std::string& name, std::string& bytes);
// Removes DIRECTORY/NAME; 0 (also when it was not there) or errno.
int RemoveFile(const std::string& directory, const std::string& name);
// The names of DIRECTORY's regular files, sorted by bytes; empty when it cannot be read.
std::vector<std::string> RegularFileNames(const std::string& directory);
// The size of DIRECTORY/NAME, -1 when it has none.
long long FileSizeOf(const std::string& directory, const std::string& name);

// An exclusive advisory lock on the file PATH (made when absent), held until destruction.
class TFileLock {
 public:
  TFileLock() = default;
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Takes the lock without waiting; 0, EWOULDBLOCK when another holder has it, or errno.
  int TryLock(const std::string& path);
  bool Held() const { return Descriptor >= 0; }

 private:
  int Descriptor = -1;
};
