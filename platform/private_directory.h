// Keldor's private temporary directory: made with mkdtemp (mode 0700) under $XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp, named "keldor-<pid>-XXXXXX", and removed with everything in it when
// its owner goes or a fatal signal arrives (through cleanup_registry.h). The directories of
// killed Keldors (SIGKILL leaves no chance to clean up) are swept when the next one starts.
// KELDOR.$$$ and the update run's input file live here, each search in a subdirectory, so a
// search never writes into the directory it searches.
#pragma once

#include <memory>
#include <string>

class TPrivateDirectory {
 public:
  // Null when no candidate base directory allows a new directory; errno tells why.
  static std::unique_ptr<TPrivateDirectory> Create();
  ~TPrivateDirectory();

  TPrivateDirectory(const TPrivateDirectory&) = delete;
  TPrivateDirectory& operator=(const TPrivateDirectory&) = delete;

  // The absolute path, without a trailing "/".
  const std::string& Path() const { return DirectoryPath; }

  // Path() + "/" + name.
  std::string FileName(const std::string& name) const;

 private:
  explicit TPrivateDirectory(std::string path);

  std::string DirectoryPath;
  int CleanupSlot = -1;
};

// Removes the directory's entries, its subdirectories (two levels down) and then the directory
// itself, using only async-signal-safe calls; the registered cleanup action. An empty
// directory is removed even when no descriptor is free to read it.
void RemovePrivateDirectory(const char* path);

// True when the file system that holds PATH has (almost) no room left for an ordinary user: a
// failed write there was most likely a full disk.
bool NoRoomLeftAt(const std::string& path);

// Removes the private directories in BASE of this user whose owner process is gone. Create
// calls it for the base it makes its directory in.
void SweepStalePrivateDirectories(const std::string& base);
