// The capture file; see capture_file.h. When a write fails the half-written file is removed,
// so that keldor reports a missing result instead of showing a cut one as if it were whole.
#include "pipe/capture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pipe/line_reader.h"

namespace siphonex {

namespace {

std::string WriteFailure(const std::string& name, int error) {
  // EFBIG's own words ("File too large") do not say that a limit, not the file, is the cause.
  return "cannot write " + name + ": " +
         (error == EFBIG ? "the file-size limit (ulimit -f) is reached" : std::strerror(error));
}

}  // namespace

std::unique_ptr<TCaptureFile> TCaptureFile::Create(const char* name, std::string& error) {
  const int descriptor =
      open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) {
    error = std::string("cannot create ") + name + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<TCaptureFile>(new TCaptureFile(descriptor, name));
}

TCaptureFile::TCaptureFile(int descriptor, std::string name)
    : Descriptor(descriptor), Name(std::move(name)), Buffer(new char[kBufferSize]) {}

TCaptureFile::~TCaptureFile() {
  if (Descriptor >= 0) {
    close(Descriptor);
  }
}

bool TCaptureFile::Flush() {
  std::size_t written = 0;
  while (written < Used) {
    const ssize_t count = write(Descriptor, Buffer.get() + written, Used - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      Error = WriteFailure(Name, count < 0 ? errno : EIO);
      return false;
    }
    written += static_cast<std::size_t>(count);
  }
  Used = 0;
  return true;
}

bool TCaptureFile::Close() {
  const bool flushed = Error.empty() && Flush();
  const int descriptor = Descriptor;
  Descriptor = -1;
  if (close(descriptor) != 0 && flushed) {
    Error = WriteFailure(Name, errno);
    return false;
  }
  return flushed;
}

namespace {

// A larger pipe lets GREP.COM hand over its output in fewer, larger writes, with fewer waits
// for this end to catch up. Only a hint: the capture is the same without it.
void WidenPipe(int input) {
#if defined(F_SETPIPE_SZ)
  constexpr int kPipeSize = 1024 * 1024;
  static_cast<void>(fcntl(input, F_SETPIPE_SZ, kPipeSize));
#else
  static_cast<void>(input);
#endif
}

}  // namespace

TExitCode RunCapture(int input) {
  WidenPipe(input);
  std::string error;
  std::unique_ptr<TCaptureFile> file = TCaptureFile::Create(kCaptureFileName, error);
  if (!file) {
    ReportFailure(error.c_str());
    return kExitFailure;
  }
  static_assert(kMaxLineLength + 2 <= TCaptureFile::kBufferSize);
  TLineReader lines(input, TLineReader::kDefaultBlockSize, /*read_ahead=*/true);
  bool written = true;
  lines.BeforeWait = [&] { written = written && file->Flush(); };
  written =
      lines.ForEachLine([&](std::string_view line) { return file->WriteLine(line); }) && written;
  if (!written || !file->Close()) {
    ReportFailure(file->Error.c_str());
    file.reset();
    unlink(kCaptureFileName);
    return kExitFailure;
  }
  if (lines.Failed()) {
    ReportFailure("cannot read standard input");
    unlink(kCaptureFileName);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace siphonex
