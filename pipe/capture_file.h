// Mode 2 of siphonex: copies the lines of standard input into KELDOR.$$$ in the current
// directory, each followed by CR LF, for keldor's result window to read. Output is gathered in
// large buffers and written whenever the input has nothing more for the moment, so the window
// of a running search sees each line soon after GREP wrote it; the first failed write ends the
// run, so a full disk never stalls the pipe. A full buffer is written on a thread of its own
// while the next one fills: the copy into the file is the system's work, about as long as
// splitting the lines, and the two go on side by side.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "pipe/exit_codes.h"

namespace siphonex {

inline constexpr const char* kCaptureFileName = "KELDOR.$$$";

// Copies COUNT bytes (a line: a few dozen, at most 255) in pieces of a fixed size, the last one
// ending on the last byte; no byte beyond either range is touched. The copy of a length the
// compiler knows is bounded otherwise becomes a string instruction that is slow to start.
inline void CopyLine(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    for (std::size_t at = 0; at + 16 < count; at += 16) {
      std::memcpy(to + at, from + at, 16);
    }
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (std::size_t at = 0; at < count; ++at) {
      to[at] = from[at];
    }
  }
}

class TCaptureFile {
 public:
  static constexpr std::size_t kBufferSize = 1024 * 1024;
  // Buffers that fill while others are being written.
  static constexpr std::size_t kBuffers = 4;

  // Creates or truncates the file (mode 0600, never through a symbolic link); null with a
  // one-line reason in error when that fails.
  static std::unique_ptr<TCaptureFile> Create(const char* name, std::string& error);
  ~TCaptureFile();

  TCaptureFile(const TCaptureFile&) = delete;
  TCaptureFile& operator=(const TCaptureFile&) = delete;

  // Appends the line and CR LF; false, with the reason in Error, once a write has failed (a
  // failed flush leaves no room in the buffer, so the next line learns of it in Flush). Used is
  // read once: the bytes written could be any member as far as the compiler knows, so each
  // would otherwise be read again after the copy.
  bool WriteLine(std::string_view line) {
    if (kBufferSize - Used < line.size() + 2 && !Flush(/*wait=*/false)) {
      return false;
    }
    const std::size_t used = Used;
    char* const to = Buffer + used;
    CopyLine(to, line.data(), line.size());
    to[line.size()] = '\r';
    to[line.size() + 1] = '\n';
    Used = used + line.size() + 2;
    return true;
  }
  // Writes what is buffered, and with WAIT all that was handed on before too; false, with the
  // reason in Error, once a write has failed (without WAIT perhaps one that is still going on
  // is not yet known).
  bool Flush(bool wait = true);
  // Writes what is buffered and closes the file; false, with the reason in Error, on failure.
  bool Close();

  std::string Error;

 private:
  TCaptureFile(int descriptor, std::string name);
  // Writes COUNT bytes at DATA; the errno of a failure, else 0.
  int WriteOut(const char* data, std::size_t count) const;

  class TWriter;

  int Descriptor;
  std::string Name;
  std::unique_ptr<char[]> Storage;
  // The buffer being filled, one of Storage's.
  char* Buffer;
  std::size_t Used = 0;
  // Null when no thread could be started: the buffer is written here then.
  std::unique_ptr<TWriter> Writer;
};

// The whole of mode 2: lines from the descriptor into KELDOR.$$$ of the current directory.
TExitCode RunCapture(int input);

}  // namespace siphonex
