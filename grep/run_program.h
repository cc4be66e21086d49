// For tests: runs the built GREP.COM in a directory with a few settings of the environment and
// gives back its exit code and both outputs. KELDOR_BIN names the directory of the binary.
#ifndef GREP_RUN_PROGRAM_H_
#define GREP_RUN_PROGRAM_H_

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace grepcom::testing {

struct Run {
  int Status = -1;  // exit code, or 128 + signal
  std::string Out;
  std::string Err;
};

inline std::string ReadAllFrom(int fd) {
  std::string text;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

// `wrapper` is a command GREP.COM is started through (/usr/bin/time, timeout).
inline Run RunGrep(const std::string& directory, std::vector<std::string> args,
                   std::vector<std::string> environment = {},
                   std::vector<std::string> wrapper = {}) {
  const char* bin = getenv("KELDOR_BIN");
  std::string program = std::string(bin ? bin : "bin") + "/GREP.COM";
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    return {};
  }
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1], null}) {
      close(fd);
    }
    if (chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    for (std::string& setting : environment) {
      putenv(setting.data());
    }
    std::vector<char*> argv;
    for (std::string& word : wrapper) {
      argv.push_back(word.data());
    }
    argv.push_back(program.data());
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    alarm(20);  // a hang fails the case instead of the whole run
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Run run;
  std::thread error_reader([&] { run.Err = ReadAllFrom(err[0]); });
  run.Out = ReadAllFrom(out[0]);
  error_reader.join();
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// A temporary directory, removed with everything in it.
class TempTree {
 public:
  TempTree() {
    char pattern[] = "/tmp/grep-scope-XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
      path_ = pattern;
    }
  }
  ~TempTree() {
    std::string command = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (system(command.c_str()) != 0) {
      path_.clear();
    }
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Path() const { return path_; }

  // Writes `text` to `name` (relative), making the directories on the way.
  void Put(const std::string& name, const std::string& text) const {
    std::string path = path_ + "/" + name;
    for (size_t slash = path.find('/', path_.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs a shell command in the tree (for fixtures made with outside tools); true on success.
  bool Shell(const std::string& command) const {
    std::string line = "cd '" + path_ + "' && { " + command + " ; } >/dev/null 2>&1";
    return system(line.c_str()) == 0;
  }

 private:
  std::string path_;
};

}  // namespace grepcom::testing

#endif  // GREP_RUN_PROGRAM_H_
