// The child runner of the siphonex tests; see child_run.h. Input is fed through a non-blocking
// pipe while the child is watched, so a child that stops reading early never blocks the test,
// and one that hangs is killed after a few seconds and reported as timed out.
#include "pipe/testing/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Gives each test a fresh siphonex process and a directory to run it in. RunSiphonex prepares the
// argument and environment arrays, forks, and lets the child redirect its descriptors and exec
// while the parent alternates between feeding input and polling for the exit. Standard error goes
// to a file in a scratch directory, which is read once the child has ended and removed on return.
extern char** environ;

namespace siphonex::testing {

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(20);

// Names are compared up to and including the '=', so an extra "LANG=C" replaces "LANG=de" but
// leaves "LANGUAGE=de" alone.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    bool replaced = false;
    for (const std::string& own : extra) {
      if (text.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0) {
        replaced = true;
      }
    }
    if (!replaced) {
      merged.push_back(text);
    }
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged. execve needs the closing null.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TChildResult RunSiphonex(const TChildOptions& options) {
  // Without this, writing to a child that has stopped reading would kill the test process instead
  // of failing with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments = {SIPHONEX_PROGRAM};
  arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
  std::vector<std::string> environment = MergedEnvironment(options.Environment);
  std::vector<char*> argument_pointers = PointersTo(arguments);
  std::vector<char*> environment_pointers = PointersTo(environment);

  TScratchDirectory error_directory;
  const std::string error_path = error_directory.PathOf("stderr");
  int input_pipe[2];
  if (pipe(input_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    const int error_file = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Opened before the chdir below, so a relative InputPath counts from the test's own directory.
    const int input =
        options.InputPath.empty() ? input_pipe[0] : open(options.InputPath.c_str(), O_RDONLY);
    if (error_file < 0 || input < 0 || dup2(input, STDIN_FILENO) < 0 ||
        dup2(error_file, STDERR_FILENO) < 0) {
      _exit(127);
    }
    close(input_pipe[0]);
    // If the child kept its copy of the write end, its standard input would never reach end of
    // file.
    close(input_pipe[1]);
    if (!options.WorkingDirectory.empty() && chdir(options.WorkingDirectory.c_str()) != 0) {
      _exit(127);
    }
    // The limit holds for the standard error file too: at 10 bytes, at most 10 bytes of a message
    // reach Error.
    if (options.FileSizeLimit >= 0) {
      // SIGXFSZ keeps its default: siphonex itself must turn it into a failed write.
      rlimit limit{static_cast<rlim_t>(options.FileSizeLimit),
                   static_cast<rlim_t>(options.FileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argument_pointers[0], argument_pointers.data(), environment_pointers.data());
    _exit(127);
  }
  // With the parent's read end gone, a write fails once the child closes its input, rather than
  // filling a pipe nobody reads.
  close(input_pipe[0]);
  int writer = input_pipe[1];
  fcntl(writer, F_SETFL, O_NONBLOCK);

  TChildResult result;
  std::size_t sent = 0;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  for (;;) {
    while (writer >= 0 && sent < options.Input.size()) {
      const ssize_t count = write(writer, options.Input.data() + sent, options.Input.size() - sent);
      if (count > 0) {
        sent += static_cast<std::size_t>(count);
        continue;
      }
      // The pipe is full; the rest waits for a later pass, after the child has been polled.
      if (count < 0 && errno == EAGAIN) {
        break;
      }
      close(writer);  // the child has stopped reading
      writer = -1;
    }
    // Closing is what signals end of input; empty input gets it on the first pass.
    if (writer >= 0 && sent == options.Input.size() && !options.HoldInputOpen) {
      close(writer);
      writer = -1;
    }
    if (waitpid(child, &status, WNOHANG) == child) {
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      result.TimedOut = true;
      kill(child, SIGKILL);
      // Reaps the killed child; its status shows a signal, so ExitCode becomes -1.
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (writer >= 0) {
    close(writer);
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Error = ReadWholeFile(error_path);
  return result;
}

TScratchDirectory::TScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "siphonex-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  DirectoryPath = pattern;
}

TScratchDirectory::~TScratchDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(DirectoryPath, ignored);
}

std::string ReadWholeFile(const std::string& path, bool* exists) {
  std::ifstream stream(path, std::ios::binary);
  if (exists != nullptr) {
    *exists = static_cast<bool>(stream);
  }
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace siphonex::testing
