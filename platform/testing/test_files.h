// Test helpers shared by every layer's tests: a scratch directory removed afterwards, a scoped
// change of the current directory or of an environment variable, whole-file read and write, the
// count of a directory's entries and a link planted by another user.
#pragma once

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

class TScratchDirectory {
 public:
  TScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keldor-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    DirectoryPath = made == nullptr ? std::string() : std::string(made);
  }
  ~TScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(DirectoryPath, ignored);
  }
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

  const std::string& Path() const { return DirectoryPath; }
  std::string operator/(const std::string& name) const { return DirectoryPath + "/" + name; }

 private:
  std::string DirectoryPath;
};

class TScopedCurrentDirectory {
 public:
  explicit TScopedCurrentDirectory(const std::string& directory)
      : Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~TScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
  }
  TScopedCurrentDirectory(const TScopedCurrentDirectory&) = delete;
  TScopedCurrentDirectory& operator=(const TScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path Previous;
};

// Sets (or, with nullopt, removes) one environment variable for the scope.
class TScopedEnvironment {
 public:
  TScopedEnvironment(std::string name, std::optional<std::string> value) : Name(std::move(name)) {
    if (const char* old = getenv(Name.c_str())) {
      Previous = old;
    }
    if (value) {
      setenv(Name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(Name.c_str());
    }
  }
  ~TScopedEnvironment() {
    if (Previous) {
      setenv(Name.c_str(), Previous->c_str(), 1);
    } else {
      unsetenv(Name.c_str());
    }
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  std::string Name;
  std::optional<std::string> Previous;
};

inline void WriteTextFile(const std::string& path, const std::string& text,
                          bool executable = false) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  if (executable) {
    chmod(path.c_str(), 0755);
  }
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream text;
  text << input.rdbuf();
  return text.str();
}

inline bool PathExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The number of entries in DIRECTORY ("." and ".." not counted), -1 when it cannot be read.
inline int EntriesIn(const std::string& directory) {
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  if (error) {
    return -1;
  }
  int count = 0;
  for ([[maybe_unused]] const auto& entry : entries) {
    ++count;
  }
  return count;
}

// Makes a symbolic link NAME -> TARGET owned by user "nobody", as if that user had planted it;
// false when this process may not give files away (it is not root).
inline bool PlantForeignLink(const std::string& target, const std::string& name) {
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  return uid != geteuid() && symlink(target.c_str(), name.c_str()) == 0 &&
         lchown(name.c_str(), uid, static_cast<gid_t>(-1)) == 0;
}
