// Writing a file so that it replaces the old one whole or not at all: the bytes go to a temporary
// file beside it, which takes the old file's mode (else 0666 less the umask) and is renamed over
// the old one only once everything was written and synced. A failure at any step leaves the old
// file as it was and no temporary file behind, also when a fatal signal ends the program while
// the temporary file exists (cleanup_registry.h). A link of this user's is written through (the
// file it names is replaced, the link stays); somebody else's link is refused (named_file.h), as
// is a name that is no regular file. Saved results and the desktop file use it.
#pragma once

#include <cstddef>
#include <string>

class TReplacementFile {
 public:
  // Creates the temporary file beside PATH; Ok() is false (errno set) when it cannot be made or
  // PATH names something other than a regular file.
  explicit TReplacementFile(std::string path);
  // Removes the temporary file unless Commit succeeded.
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  bool Ok() const { return Descriptor >= 0 && !Failed; }
  // The temporary file, for writers that open it by name.
  const std::string& TemporaryPath() const { return Temporary; }

  // Appends BYTES; false (errno set) once any write failed.
  bool Write(const char* bytes, std::size_t size);
  // Syncs, closes and renames the temporary file into place; false (errno set, the temporary
  // file removed, the old file untouched) when a write or any of these steps failed.
  bool Commit();

  // Removes the temporary file now (a failed writer calls it before telling the user); the old
  // file stays as it was and Ok() becomes false.
  void Discard();

 private:
  void ForgetCleanup();

  std::string Path;
  std::string Temporary;
  int Descriptor = -1;
  bool Failed = false;
  bool Committed = false;
  int CleanupSlot = -1;
};
