// Keldor's private temporary directory: made with mkdtemp (mode 0700) under $XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp, and removed with everything in it when its owner goes or a fatal
// signal arrives (through cleanup_registry.h). KELDOR.$$$ and the update run's input file live
// here, so a search never writes into the directory it searches.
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

// Removes the directory's plain entries and then the directory itself, using only
// async-signal-safe calls; the registered cleanup action. Subdirectories are not expected.
void RemovePrivateDirectory(const char* path);
