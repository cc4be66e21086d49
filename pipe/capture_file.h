// Mode 2 of siphonex: copies the lines of standard input into KELDOR.$$$ in the current
// directory, each followed by CR LF, for keldor's result window to read. Output is gathered in
// a large buffer and written whenever the input has nothing more for the moment, so the window
// of a running search sees each line soon after GREP wrote it; the first failed write ends the
// run, so a full disk never stalls the pipe.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "pipe/exit_codes.h"

namespace siphonex {

inline constexpr const char* kCaptureFileName = "KELDOR.$$$";

class TCaptureFile {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  // Creates or truncates the file (mode 0600, never through a symbolic link); null with a
  // one-line reason in error when that fails.
  static std::unique_ptr<TCaptureFile> Create(const char* name, std::string& error);
  ~TCaptureFile();

  TCaptureFile(const TCaptureFile&) = delete;
  TCaptureFile& operator=(const TCaptureFile&) = delete;

  // Appends the line and CR LF; false, with the reason in Error, once a write has failed.
  bool WriteLine(std::string_view line);
  // Writes what is buffered; false, with the reason in Error, on failure.
  bool Flush();
  // Writes what is buffered and closes the file; false, with the reason in Error, on failure.
  bool Close();

  std::string Error;

 private:
  TCaptureFile(int descriptor, std::string name);

  int Descriptor;
  std::string Name;
  std::unique_ptr<char[]> Buffer;
  std::size_t Used = 0;
};

// The whole of mode 2: lines from the descriptor into KELDOR.$$$ of the current directory.
TExitCode RunCapture(int input);

}  // namespace siphonex
