// What the end-to-end tests run: where keldor, siphonex and the GREPs are, a scratch world with
// its own HOME, config, runtime directory and PATH, and a run of a program that captures its
// standard output and exit code.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/test_files.h"

inline const std::string kKeldorProgram = KELDOR_PROGRAM;
inline const std::string kPipeProgram = KELDOR_PIPE_PROGRAM;
inline const std::string kFixtureGrep = KELDOR_FIXTURE_GREP;
inline const std::string kRealGrep = KELDOR_REAL_GREP;

inline bool PipeProgramBuilt() { return access(kPipeProgram.c_str(), X_OK) == 0; }

// The GREPs a test of the three uses runs against: the real one when built, and the fixture.
inline std::vector<std::string> GrepsToTry() {
  std::vector<std::string> greps;
  if (!kRealGrep.empty() && access(kRealGrep.c_str(), X_OK) == 0) {
    greps.push_back(kRealGrep);
  }
  greps.push_back(kFixtureGrep);
  return greps;
}

struct TRunResult {
  int ExitCode = -1;
  std::string Output;
};

// Runs the program with the arguments in the directory; standard input is /dev/null.
inline TRunResult RunCaptured(const std::vector<std::string>& arguments,
                              const std::string& directory) {
  TScratchDirectory capture;
  const std::string output = capture / "stdout";
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    if (chdir(directory.c_str()) != 0) {
      _exit(126);
    }
    std::vector<char*> vector;
    for (const std::string& argument : arguments) {
      vector.push_back(const_cast<char*>(argument.c_str()));
    }
    vector.push_back(nullptr);
    execv(vector[0], vector.data());
    _exit(127);
  }
  TRunResult result;
  int status = 0;
  waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Output = ReadTextFile(output);
  return result;
}

// A world of its own for one test: working directory, HOME and config, runtime directory, an
// empty PATH directory, and the fixture's trace file.
class TScratchWorld {
 public:
  TScratchWorld()
      : Home("HOME", Root / "home"),
        Config("XDG_CONFIG_HOME", Root / "config"),
        Runtime("XDG_RUNTIME_DIR", Root / "run"),
        TemporaryBase("TMPDIR", Root / "tmp"),
        Path("PATH", Root / "path"),
        TraceFile("KELDOR_FIXTURE_TRACE", Root / "trace") {
    for (const char* directory : {"home", "config", "run", "tmp", "path", "work"}) {
      std::filesystem::create_directory(Root / directory);
    }
  }

  std::string operator/(const std::string& name) const { return Root / name; }
  std::string Work() const { return Root / "work"; }
  std::string Trace() const { return Root / "trace"; }

  // A copy of the program under the given path, made executable.
  static void Install(const std::string& program, const std::string& where) {
    std::filesystem::copy_file(program, where, std::filesystem::copy_options::overwrite_existing);
    chmod(where.c_str(), 0755);
  }

 private:
  TScratchDirectory Root;
  TScopedEnvironment Home;
  TScopedEnvironment Config;
  TScopedEnvironment Runtime;
  TScopedEnvironment TemporaryBase;
  TScopedEnvironment Path;
  TScopedEnvironment TraceFile;
};
