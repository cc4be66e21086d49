// What a pipeline description means before anything starts: redirection names, each stage's
// environment, the exec limits; see program_pipeline.h.
#include "platform/program_pipeline.h"

#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>

// Turns a stage description into what exec will be given and measures it beforehand.
// StageEnvironment merges the caller's environment with the stage's entries, and PipelineFits
// counts that merged result together with the arguments, so the environment is rebuilt for each
// stage it checks.
extern char** environ;

namespace {

// Linux refuses any single argument longer than 32 pages.
constexpr std::size_t kArgumentLimit = 32 * 4096;

// Without a "=", find gives npos and the whole entry is the name.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

std::string RedirectionTarget(const std::string& name) {
  return strcasecmp(name.c_str(), "nul") == 0 ? std::string("/dev/null") : name;
}

std::vector<std::string> StageEnvironment(const TProgramStage& stage) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& own : stage.Environment) {
      replaced = replaced || NameOf(own) == NameOf(*entry);
    }
    if (!replaced) {
      environment.emplace_back(*entry);
    }
  }
  environment.insert(environment.end(), stage.Environment.begin(), stage.Environment.end());
  return environment;
}

bool PipelineFits(const TPipeline& pipeline) {
  const long limit = sysconf(_SC_ARG_MAX);
  for (const TProgramStage& stage : pipeline.Stages) {
    // Room for the null pointers that end argv and envp; each string below adds its bytes, its
    // terminator and one pointer.
    std::size_t total = sizeof(char*) * 2;
    for (const std::string& entry : StageEnvironment(stage)) {
      total += entry.size() + 1 + sizeof(char*);
    }
    for (const std::string& argument : stage.Arguments) {
      // The terminator counts: 131071 characters pass, 131072 don't.
      if (argument.size() + 1 > kArgumentLimit) {
        return false;
      }
      total += argument.size() + 1 + sizeof(char*);
    }
    if (limit > 0 && total > static_cast<std::size_t>(limit)) {
      return false;
    }
  }
  return true;
}
