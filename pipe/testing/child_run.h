// Runs the real siphonex binary as a child process for the tests: arguments, bytes on its
// standard input (through a pipe, as in a GREP.COM pipeline), a working directory, extra
// environment and a file size limit; gives back its exit code and standard error.
#pragma once

#include <string>
#include <vector>

namespace siphonex::testing {

struct TChildOptions {
  std::vector<std::string> Arguments;  // behind the program name
  std::string Input;
  std::string WorkingDirectory;          // empty: the test's own
  std::vector<std::string> Environment;  // "NAME=value", over the test's own environment
  long FileSizeLimit = -1;               // bytes; SIGXFSZ left at its default
  bool HoldInputOpen = false;            // the pipe stays open until the child has ended
  std::string InputPath;                 // when set, standard input is this path, not the pipe
};

struct TChildResult {
  int ExitCode = -1;  // -1 when the child did not end normally
  std::string Error;  // what it wrote on standard error
  bool TimedOut = false;
};

TChildResult RunSiphonex(const TChildOptions& options);

// A fresh empty directory, removed with everything in it when the object goes.
class TScratchDirectory {
 public:
  TScratchDirectory();
  ~TScratchDirectory();
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

  const std::string& Path() const { return DirectoryPath; }
  std::string PathOf(const std::string& name) const { return DirectoryPath + "/" + name; }

 private:
  std::string DirectoryPath;
};

// The whole file, or nothing with exists false.
std::string ReadWholeFile(const std::string& path, bool* exists = nullptr);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace siphonex::testing
