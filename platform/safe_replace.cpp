// open with O_NOFOLLOW, fstat, faccessat, realpath, mkostemp, fchown, fchmod, fsync, fstatat,
// renameat and flock behind the replace engine's file calls; see safe_replace.h. A temporary file's
// name sits in the cleanup registry from its creation to its rename or removal, so that a fatal
// signal removes it too; only SIGKILL leaves one, which RemoveLeftoverTemporaries finds by its
// prefix.
#include "platform/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/cleanup_registry.h"
#include "platform/named_file.h"

namespace {

// Reads files for a replace and puts new content in place by writing a temporary file beside the
// target and renaming it over the target. A read takes the file's identity from the open
// descriptor; the write wants that identity back and compares it with what the name holds just
// before the rename, so a read has to come first. TDescriptor and TTemporary clean up on the early
// returns, and Keep is called only once a rename has succeeded. Writing and the removal of
// leftovers build their names through PrefixForName, so the two must stay in step. Most errors
// travel as plain errno values, 0 meaning success.
void UnlinkAction(void* context) { ::unlink(static_cast<const char*>(context)); }

// The identity from the read and the one checked before the rename both pass through here, so they
// are compared field by field in the same form. Nanoseconds are kept so that two changes within
// one second can still differ.
TFileIdentity IdentityOf(const struct stat& status) {
  TFileIdentity identity;
  identity.Device = status.st_dev;
  identity.Inode = status.st_ino;
  identity.Size = status.st_size;
  identity.ModifiedSeconds = status.st_mtim.tv_sec;
  identity.ModifiedNanoseconds = status.st_mtim.tv_nsec;
  identity.ChangedSeconds = status.st_ctim.tv_sec;
  identity.ChangedNanoseconds = status.st_ctim.tv_nsec;
  identity.Mode = status.st_mode;
  identity.Owner = status.st_uid;
  identity.Group = status.st_gid;
  identity.Links = status.st_nlink;
  return identity;
}

// Cuts at the last slash: "a/f.c" gives "a" and "f.c", a bare "f.c" gives "." and "f.c", and "/f"
// gives "/" and "f". A path that ends in a slash gives an empty name.
void SplitPath(const std::string& path, std::string& directory, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory.assign(1, '.');
    name = path;
    return;
  }
  directory.assign(path, 0, slash == 0 ? 1 : slash);
  name.assign(path, slash + 1, std::string::npos);
}

// A descriptor that closes itself.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor = -1) : Value(descriptor) {}
  ~TDescriptor() { Reset(); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return Value; }
  // Closes what is held before taking the new descriptor, so the argument must not be the number
  // already held. Without an argument it only closes.
  void Reset(int descriptor = -1) {
    if (Value >= 0) {
      ::close(Value);
    }
    Value = descriptor;
  }
  // Closes now and reports the close's failure (a write error a file system reports late).
  int Close() {
    const int result = Value >= 0 ? ::close(Value) : 0;
    // Forgotten even when close failed: Linux frees the number anyway, and a second close could
    // hit a descriptor opened elsewhere in the meantime.
    Value = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int Value;
};

int WriteAll(int descriptor, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor, next, left);
    if (written < 0) {
      // Interrupted before a byte was taken, so the same range is tried again.
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    // A write may take less than it was given: if 4 of 10 bytes are taken, the next round starts
    // at byte 4 with 6 left.
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

// The expected size only reserves memory; reading goes on until read returns 0, so a file that
// grew since its fstat is still read to its end. After an error the bytes hold whatever had
// arrived by then.
int ReadAll(int descriptor, std::string& bytes, std::size_t expected, std::size_t limit) {
  bytes.clear();
  bytes.reserve(expected);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (got == 0) {
      return 0;
    }
    // Checked before the append, so the result never exceeds the limit. With a limit of 10 and 8
    // bytes held, 2 more pass and 3 more give EFBIG.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      return EFBIG;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Whether this user may write the file: the permission bits count even for the superuser, whom
// the kernel would let write anything, because a file marked read-only is meant to stay so.
bool MayWrite(const std::string& path, const struct stat& status) {
  // AT_EACCESS asks for the effective ids, which also decide a real open; without it the real ids
  // would be used.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }
  // 0222 covers the write bits of owner, group and others: for the superuser mode 0444 is refused,
  // while 0644 passes.
  return ::geteuid() != 0 || (status.st_mode & 0222) != 0;
}

// A temporary file beside a target: made, registered for removal at a fatal signal, and removed
// unless Keep was called.
class TTemporary {
 public:
  // When creation fails, Path is left empty, Fd is negative and Error holds the errno value;
  // callers test Fd before anything else.
  TTemporary(const std::string& directory, const std::string& prefix) {
    // The root is dropped here because the slash is added anyway: "/" would otherwise give a name
    // starting with two slashes.
    Path = (directory == "/" ? std::string() : directory) + "/" + prefix + "XXXXXX";
    // mkostemp fills in the six X characters within Path itself and creates the file exclusively,
    // so an existing file is never reused.
    Descriptor.Reset(::mkostemp(Path.data(), O_CLOEXEC));
    if (Descriptor.Get() < 0) {
      Error = errno;
      Path.clear();
      return;
    }
    // The registry is handed a pointer into Path's own buffer, so Path must not change or move
    // while the slot is registered.
    Slot = RegisterCleanup(UnlinkAction, Path.data());
    Name = Path.substr(Path.rfind('/') + 1);
  }
  // Unlinks before it unregisters, so a signal between the two still finds the name registered; a
  // second unlink of it does no harm.
  ~TTemporary() {
    Descriptor.Reset();
    if (!Kept && !Path.empty()) {
      ::unlink(Path.c_str());
    }
    UnregisterCleanup(Slot);
  }
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;

  int Fd() const { return Descriptor.Get(); }
  int CloseFile() { return Descriptor.Close(); }
  // For use after a successful rename, when the temporary name no longer exists and the destructor
  // has nothing to remove.
  void Keep() { Kept = true; }

  std::string Path;
  std::string Name;
  int Error = 0;

 private:
  TDescriptor Descriptor;
  bool Kept = false;
  int Slot = -1;
};

// Changing this text makes leftovers written under the old one impossible to find.
const char kTemporaryInfix[] = ".keldor-";

// "f.c" gives ".f.c.keldor-", and mkostemp then makes a name such as ".f.c.keldor-a1B2c3".
std::string PrefixForName(const std::string& name) {
  std::string prefix(1, '.');
  prefix.append(name).append(kTemporaryInfix);
  return prefix;
}

}  // namespace

// Mode, owner, group and link count are not compared directly, but changing one of them moves the
// change time, so a chmod after the read also counts as a change.
bool TFileIdentity::SameUnchanged(const TFileIdentity& other) const {
  return Device == other.Device && Inode == other.Inode && Size == other.Size &&
         ModifiedSeconds == other.ModifiedSeconds &&
         ModifiedNanoseconds == other.ModifiedNanoseconds &&
         ChangedSeconds == other.ChangedSeconds && ChangedNanoseconds == other.ChangedNanoseconds;
}

TFileRead ReadFileForReplace(const std::string& path, std::string& bytes, bool for_writing,
                             std::size_t limit) {
  TFileRead read;
  bytes.clear();
  struct stat entry {};
  // Looking before opening lets a device or fifo be refused without an open, which can have
  // effects of its own.
  if (::lstat(path.c_str(), &entry) != 0) {
    read.Error = errno;
    read.Check = errno == ENOENT ? TFileCheck::Missing : TFileCheck::Failed;
    return read;
  }
  if (S_ISLNK(entry.st_mode)) {
    read.Check = TFileCheck::SymbolicLink;
    return read;
  }
  if (!S_ISREG(entry.st_mode)) {
    read.Check = TFileCheck::NotRegular;
    return read;
  }
  // O_NONBLOCK: whatever was swapped in since the lstat, opening it must not hang.
  TDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    read.Error = errno;
    // With O_NOFOLLOW, open reports ELOOP when the last component has become a link since the
    // lstat.
    read.Check = errno == ELOOP    ? TFileCheck::SymbolicLink
                 : errno == ENOENT ? TFileCheck::Missing
                                   : TFileCheck::Failed;
    return read;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    read.Error = errno;
    return read;
  }
  // Taken from the descriptor, so it describes the very file whose bytes are read, even if the
  // name is given to another file meanwhile.
  read.Identity = IdentityOf(status);
  if (!S_ISREG(status.st_mode)) {
    read.Check = TFileCheck::NotRegular;
    return read;
  }
  // A rename replaces one name only; the other hard links would keep the old content.
  if (for_writing && status.st_nlink > 1) {
    read.Check = TFileCheck::SeveralLinks;
    return read;
  }
  if (for_writing && !MayWrite(path, status)) {
    read.Check = TFileCheck::ReadOnly;
    return read;
  }
  // Refuses a large file before reading any of it. ReadAll applies the same limit again because
  // the file can grow in between.
  if (static_cast<std::size_t>(status.st_size) > limit) {
    read.Check = TFileCheck::TooLarge;
    return read;
  }
  const int error = ReadAll(file.Get(), bytes, static_cast<std::size_t>(status.st_size), limit);
  if (error != 0) {
    read.Error = error;
    read.Check = error == EFBIG ? TFileCheck::TooLarge : TFileCheck::Failed;
    return read;
  }
  read.Check = TFileCheck::Ok;
  return read;
}

TLinkTarget LinkTargetInside(const std::string& path, const std::string& tree) {
  TLinkTarget result;
  if (!LinkMayBeFollowed(path)) {
    result.Check = TLinkCheck::Foreign;
    return result;
  }
  // Both paths are resolved, so a tree that is itself reached through a link still compares
  // correctly with the target. realpath allocates the results, which are copied and freed below.
  char* target = ::realpath(path.c_str(), nullptr);
  char* root = ::realpath(tree.c_str(), nullptr);
  std::string inside = root != nullptr ? std::string(root) : std::string();
  if (target != nullptr) {
    result.Target = target;
  }
  std::free(target);
  std::free(root);
  struct stat status {};
  if (result.Target.empty() || ::stat(result.Target.c_str(), &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    result.Check = TLinkCheck::Broken;
    return result;
  }
  if (inside != "/") {
    inside += '/';
  }
  result.Check = !inside.empty() && result.Target.compare(0, inside.size(), inside) == 0
                     ? TLinkCheck::Followed
                     : TLinkCheck::Outside;
  return result;
}

std::string TemporaryPrefixFor(const std::string& path) {
  std::string directory;
  std::string name;
  SplitPath(path, directory, name);
  return PrefixForName(name);
}

// The outcome starts as Failed, so the early returns for errors set only Error. The old file is
// untouched until the rename, which is why every step that can fail on the new content comes
// before it.
TFileWrite ReplaceFileContent(const std::string& path, std::string_view bytes,
                              const TFileIdentity& expected, bool sync) {
  TFileWrite result;
  std::string directory;
  std::string name;
  SplitPath(path, directory, name);
  // Held open so that the last check and the rename act on the same directory, even if its path is
  // renamed meanwhile.
  TDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    result.Error = errno;
    return result;
  }
  TTemporary temporary(directory, TemporaryPrefixFor(path));
  if (temporary.Fd() < 0) {
    result.Error = temporary.Error;
    return result;
  }
  // Each later step runs only while error is 0, so the first failure is the one reported.
  int error = WriteAll(temporary.Fd(), bytes);
  // The owner first: a change of owner clears the set-user-id bits that the mode then restores.
  struct stat made {};
  if (error == 0 && ::fstat(temporary.Fd(), &made) != 0) {
    error = errno;
  }
  // Skipped when the ids already match, the usual case for a user's own file; a directory can hand
  // its own group to new files, so the group is compared too.
  if (error == 0 && (made.st_uid != expected.Owner || made.st_gid != expected.Group) &&
      ::fchown(temporary.Fd(), expected.Owner, expected.Group) != 0) {
    error = errno;
  }
  // Drops the file type bits: 0100640 becomes 0640.
  if (error == 0 && ::fchmod(temporary.Fd(), expected.Mode & 07777) != 0) {
    error = errno;
  }
  // Must precede the rename, or a crash could leave the target's name on a file whose bytes never
  // reached the disk.
  if (error == 0 && sync && ::fsync(temporary.Fd()) != 0) {
    error = errno;
  }
  if (error == 0 && ::fstat(temporary.Fd(), &made) != 0) {
    error = errno;
  }
  if (error == 0) {
    // Closed before the rename, so that a late write error still finds the old file in place.
    error = temporary.CloseFile();
  }
  if (error != 0) {
    result.Error = error;
    return result;
  }
  struct stat now {};
  // A name that is gone, no longer regular or edited since the read ends as Changed, and so does
  // any other failure of fstatat; Error stays 0 and the destructor removes the temporary file.
  if (::fstatat(folder.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(now.st_mode) || !IdentityOf(now).SameUnchanged(expected)) {
    result.Outcome = TWriteOutcome::Changed;
    return result;
  }
  if (::renameat(folder.Get(), temporary.Name.c_str(), folder.Get(), name.c_str()) != 0) {
    result.Error = errno;
    return result;
  }
  temporary.Keep();
  result.Outcome = TWriteOutcome::Written;
  result.Identity = IdentityOf(made);
  return result;
}

// The temporary file of a write still running matches as well, so this must not run while the same
// paths are being written.
int RemoveLeftoverTemporaries(const std::vector<std::string>& paths) {
  std::map<std::string, std::set<std::string>> prefixes;
  for (const std::string& path : paths) {
    std::string directory;
    std::string name;
    SplitPath(path, directory, name);
    // Grouped by directory, so ten paths in one directory cost one listing; the set absorbs
    // repeated paths.
    prefixes[directory].insert(PrefixForName(name));
  }
  int removed = 0;
  for (const auto& [directory, wanted] : prefixes) {
    for (const std::string& entry : RegularFileNames(directory)) {
      // A prefix and the six characters mkostemp fills in, nothing else.
      if (entry.size() > 6 && wanted.count(entry.substr(0, entry.size() - 6)) != 0 &&
          RemoveFile(directory, entry) == 0) {
        // RemoveFile returns 0 for a file already gone, so an entry that vanished after the
        // listing is counted too.
        ++removed;
      }
    }
  }
  return removed;
}

int SyncDirectoryOf(const std::string& path) {
  std::string directory;
  std::string name;
  SplitPath(path, directory, name);
  TDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    return errno;
  }
  // errno is copied into the result before the destructor closes the folder, which could overwrite
  // it.
  return ::fsync(folder.Get()) == 0 ? 0 : errno;
}

// For "/a/b/c" it makes "/a", then "/a/b", then the path itself; the search starts at 1 to pass
// over the root's slash.
TPrivateDirectory MakePrivateDirectory(const std::string& path) {
  TPrivateDirectory result;
  // The parents may be links (a home directory often is one); only the last component is ours.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
      result.Error = errno;
      return result;
    }
  }
  // An existing entry of any kind gets past this call; the lstat after it decides whether it will
  // do.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    result.Error = errno;
    return result;
  }
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    result.Error = errno;
    return result;
  }
  // Tested first because lstat reports a link as no directory, which would otherwise end as
  // NotDirectory.
  if (S_ISLNK(status.st_mode)) {
    result.Check = TPrivateDirectoryCheck::SymbolicLink;
  } else if (!S_ISDIR(status.st_mode)) {
    result.Check = TPrivateDirectoryCheck::NotDirectory;
  } else if (status.st_uid != ::geteuid()) {
    result.Check = TPrivateDirectoryCheck::ForeignOwner;
  } else {
    result.Check = TPrivateDirectoryCheck::Ok;
  }
  return result;
}

// Unlike ReplaceFileContent it compares no identity: an existing file of that name is replaced
// whatever it holds, and the new one gets mode 0600.
int WriteWholeFile(const std::string& directory, const std::string& name, std::string_view bytes,
                   bool sync) {
  TDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.Get() < 0) {
    return errno;
  }
  TTemporary temporary(directory, PrefixForName(name));
  if (temporary.Fd() < 0) {
    return temporary.Error;
  }
  int error = WriteAll(temporary.Fd(), bytes);
  if (error == 0 && ::fchmod(temporary.Fd(), 0600) != 0) {
    error = errno;
  }
  if (error == 0 && sync && ::fsync(temporary.Fd()) != 0) {
    error = errno;
  }
  if (error == 0) {
    error = temporary.CloseFile();
  }
  if (error == 0 &&
      ::renameat(folder.Get(), temporary.Name.c_str(), folder.Get(), name.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    return error;
  }
  temporary.Keep();
  // A failure here comes after the rename: the new content is already in place, but its survival
  // of a power cut is not confirmed.
  return sync && ::fsync(folder.Get()) != 0 ? errno : 0;
}

// On a failure before ReadAll the caller's bytes keep their earlier content, so the result must be
// checked before they are used.
int ReadWholeFile(const std::string& directory, const std::string& name, std::string& bytes) {
  const std::string path = directory + "/" + name;
  TDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    return errno;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    return errno;
  }
  if (!S_ISREG(status.st_mode)) {
    // fstat succeeded, so there is no errno value to pass on for a directory or fifo.
    return EINVAL;
  }
  return ReadAll(file.Get(), bytes, static_cast<std::size_t>(status.st_size), std::size_t{1} << 40);
}

int RemoveFile(const std::string& directory, const std::string& name) {
  const std::string path = directory + "/" + name;
  // Only the entry itself is removed: for a symbolic link, the link and not its target.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::vector<std::string> RegularFileNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(folder)) {
    // Most file systems tell the type in the entry; only the others cost a stat.
    struct stat status {};
    // Links are left out on both paths: the entry's type names them as links, and the stat does
    // not follow them.
    if (entry->d_type == DT_REG ||
        (entry->d_type == DT_UNKNOWN &&
         ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode))) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Any failure gives -1, because 0 is the true size of an empty file. A link gives its own size,
// not its target's.
long long FileSizeOf(const std::string& directory, const std::string& name) {
  const std::string path = directory + "/" + name;
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// Closing the descriptor releases the lock. The lock file stays, since removing it would let a
// newcomer lock a fresh file while another still holds the old one.
TFileLock::~TFileLock() {
  if (Descriptor >= 0) {
    ::close(Descriptor);
  }
}

// The new lock is taken before an earlier one is let go, so a failed call leaves the earlier lock
// held. Locking the same file again through the same object gives EWOULDBLOCK, as its own first
// descriptor stands in the way.
int TFileLock::TryLock(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return errno;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  if (Descriptor >= 0) {
    ::close(Descriptor);
  }
  Descriptor = descriptor;
  return 0;
}
