// Buffered writing to a file descriptor that remembers its first failure. A reader that went
// away (a closed pipe) is told apart from a real write error, which the program reports.
#ifndef GREP_OUTPUT_H_
#define GREP_OUTPUT_H_

#include <string>
#include <string_view>

namespace grepcom {

class Output {
 public:
  // A pipe on `fd` is widened, so that the search runs ahead of a reader that takes the
  // output in large reads instead of waiting on it every 64 KB.
  explicit Output(int fd);

  // Text to append; written out by Flush or once it grows large.
  std::string& Buffer() { return buffer_; }
  // Appends BYTES, a large run (a whole file's output) written out at once; see output.cpp.
  void Append(std::string_view bytes);
  // Writes what is buffered, then BYTES straight from where they are, copied nowhere first.
  void Write(std::string_view bytes);
  void FlushIfLarge();
  bool Flush();
  // Writes what is left and closes the descriptor, so that a reader sees the end now rather
  // than when the process is gone; false when a write or the close failed. Nothing can be
  // written after it.
  bool Close();

  bool Failed() const { return error_ != 0; }
  bool ReaderGone() const;
  int Error() const { return error_; }

 private:
  // Hands BYTES to the pipe on fd_ by reference; false when the system will not.
  bool Splice(std::string_view bytes);

  int fd_;
  bool pipe_ = false;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace grepcom

#endif  // GREP_OUTPUT_H_
