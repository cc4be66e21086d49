// The capture file; see capture_file.h. When a write fails the half-written file is removed,
// so that keldor reports a missing result instead of showing a cut one as if it were whole.
// The writing thread stops writing at its first failure and hands its buffers back unwritten,
// so nothing lands behind a gap; the filling side learns of the failure at its next hand-over,
// and a flush that waits (before a wait for input, and at the end) always learns of it.
#include "pipe/capture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

class TCaptureFile::TWriter {
 public:
  // Writes for FILE the buffers handed to it; FREE are the ones it may hand back to be filled.
  // Null when no thread can be started.
  static std::unique_ptr<TWriter> Start(const TCaptureFile& file, std::vector<char*> free) {
    std::unique_ptr<TWriter> writer(new TWriter(file, std::move(free)));
    try {
      writer->Thread = std::thread([w = writer.get()] { w->Run(); });
    } catch (const std::system_error&) {
      return nullptr;
    }
    return writer;
  }

  // What is still handed on is left unwritten (only a failed run ends without a wait).
  ~TWriter() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stop = true;
    }
    Changed.notify_all();
    Thread.join();
  }

  // Hands COUNT bytes at DATA on to be written and gives the buffer to fill next, waiting for
  // one while all are being written; ERROR is the errno of the first failed write so far.
  char* Hand(char* data, std::size_t count, int& error) {
    std::unique_lock<std::mutex> lock(Mutex);
    if (count > 0) {
      Full.emplace_back(data, count);
      Changed.notify_all();
    } else {
      Free.push_back(data);
    }
    Changed.wait(lock, [this] { return !Free.empty(); });
    char* next = Free.back();
    Free.pop_back();
    error = Failure;
    return next;
  }

  // Waits until all that was handed on is written; the errno of the first failure, else 0.
  int Wait() {
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [this] { return Full.empty() && !Writing; });
    return Failure;
  }

 private:
  TWriter(const TCaptureFile& file, std::vector<char*> free) : File(file), Free(std::move(free)) {}

  void Run() {
    for (;;) {
      std::pair<char*, std::size_t> job;
      bool failed = false;
      {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [this] { return Stop || !Full.empty(); });
        if (Stop) {
          return;
        }
        job = Full.front();
        Full.pop_front();
        Writing = true;
        failed = Failure != 0;
      }
      const int error = failed ? 0 : File.WriteOut(job.first, job.second);
      {
        std::lock_guard<std::mutex> lock(Mutex);
        Writing = false;
        if (Failure == 0) {
          Failure = error;
        }
        Free.push_back(job.first);
      }
      Changed.notify_all();
    }
  }

  const TCaptureFile& File;
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<std::pair<char*, std::size_t>> Full;
  std::vector<char*> Free;
  bool Writing = false;
  bool Stop = false;
  int Failure = 0;
  std::thread Thread;
};

TCaptureFile::TCaptureFile(int descriptor, std::string name)
    : Descriptor(descriptor),
      Name(std::move(name)),
      Storage(new char[kBuffers * kBufferSize]),
      Buffer(Storage.get()) {
  std::vector<char*> free;
  for (std::size_t k = 1; k < kBuffers; ++k) {
    free.push_back(Storage.get() + k * kBufferSize);
  }
  Writer = TWriter::Start(*this, std::move(free));
}

TCaptureFile::~TCaptureFile() {
  // The thread may be writing: it ends before the descriptor goes.
  Writer.reset();
  if (Descriptor >= 0) {
    close(Descriptor);
  }
}

int TCaptureFile::WriteOut(const char* data, std::size_t count) const {
  std::size_t written = 0;
  while (written < count) {
    const ssize_t done = write(Descriptor, data + written, count - written);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      return done < 0 ? errno : EIO;
    }
    written += static_cast<std::size_t>(done);
  }
  return 0;
}

bool TCaptureFile::Flush(bool wait) {
  if (!Error.empty()) {
    return false;
  }
  int error = 0;
  if (Writer != nullptr) {
    Buffer = Writer->Hand(Buffer, Used, error);
    if (wait && error == 0) {
      error = Writer->Wait();
    }
  } else {
    error = WriteOut(Buffer, Used);
  }
  Used = 0;
  if (error != 0) {
    Error = WriteFailure(Name, error);
    Used = kBufferSize;
    return false;
  }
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
  // A write that fails while the input is awaited ends the capture at once: what may still come
  // could not be written either, and the writer of the pipe must not be kept waiting on us.
  lines.BeforeWait = [&] {
    if (written && !file->Flush()) {
      ReportFailure(file->Error.c_str());
      unlink(kCaptureFileName);
      _exit(kExitFailure);
    }
  };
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
