// The defaults file holds two lines after a comment: "options " with the option states as an
// option argument, and "set " with the word-character set. Anything else marks it damaged.
#include "grep/defaults_store.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "grep/pattern.h"

namespace grepcom {

namespace {

// Converts an Options value to a short text and back, and keeps that text in a file. Saving writes
// the text to a temporary file and renames it over the target; loading reads the file in chunks
// and parses it into a scratch Options, returning a default-constructed one if any step fails.
// Both take the path from the caller and accept the empty one DefaultsPath can return: loading
// then yields the factory options, saving an error.
constexpr const char* kHeader = "# GREP.COM default options";

// Creates each level in turn: "/a/b" gives mkdir "/a", then "/a/b". The search starts at index 1
// to skip the root slash, and a level that already exists counts as made. On failure errno is
// still mkdir's, which SaveDefaults puts in its message.
bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) {
      return true;
    }
  }
}

}  // namespace

std::string DefaultsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative or empty value is ignored and the home directory is used instead.
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0) {
      struct passwd* entry = getpwuid(getuid());
      home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == 0) {
      return "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/GREP.COM/defaults";
}

std::string DefaultsText(const Options& options) {
  return std::string(kHeader) + "\noptions " + OptionStateText(options) + "\nset " +
         options.WordSet + "\n";
}

// Fills `options` only on success; after a false return it is unchanged. Both lines must appear
// exactly once, in either order, since a repeated one falls through to the final else.
bool ParseDefaultsText(const std::string& text, Options& options) {
  Options parsed;
  bool have_options = false;
  bool have_set = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (line.rfind("options ", 0) == 0 && !have_options) {
      std::string argument = line.substr(8);
      if (argument.empty() || argument[0] != '-' || argument.find('[') != std::string::npos ||
          ApplyOptionArgument(argument, parsed)) {
        return false;
      }
      have_options = true;
    } else if (line.rfind("set ", 0) == 0 && !have_set) {
      std::string set = line.substr(4);
      std::string error;
      // The bracket set must span the whole rest of the line, so trailing text is rejected.
      if (set.empty() || set[0] != '[' || BracketSetLength(set, error) != set.size()) {
        return false;
      }
      parsed.WordSet = set;
      have_set = true;
    } else {
      return false;
    }
  }
  if (!have_options || !have_set) {
    return false;
  }
  parsed.Update = false;
  options = parsed;
  return true;
}

Options LoadDefaults(const std::string& path, std::string& warning) {
  Options factory;
  if (path.empty()) {
    return factory;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return factory;
  }
  std::string text;
  char chunk[4096];
  bool failed = false;
  // The size is checked before each read, so the text stays below 64 KiB plus one chunk.
  while (text.size() < 64 * 1024) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      failed = true;
    }
    if (got <= 0) {
      break;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (failed) {
    return factory;
  }
  Options stored;
  if (!ParseDefaultsText(text, stored)) {
    warning = "the defaults file " + path + " is damaged; using the factory defaults";
    return factory;
  }
  return stored;
}

bool SaveDefaults(const std::string& path, const Options& options, std::string& error) {
  if (path.empty()) {
    error = "no place for the defaults file (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::string directory = path.substr(0, path.rfind('/'));
  if (!MakeDirectories(directory)) {
    error = "cannot create " + directory + ": " + std::strerror(errno);
    return false;
  }
  // Sharing the target's directory keeps the rename within one file system, as atomic replacement
  // requires. mkstemp overwrites the X's in place, so `temporary` then holds the real name.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot create a file in " + directory + ": " + std::strerror(errno);
    return false;
  }
  std::string text = DefaultsText(options);
  size_t done = 0;
  bool ok = true;
  // write may accept only part of the text, so `done` marks where the next call resumes.
  while (done < text.size()) {
    ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(written);
  }
  // Saved now because the later close and unlink may change errno.
  int saved_errno = errno;
  // Flushed before the rename, so a crash cannot leave the final name on unwritten data.
  if (ok && fsync(fd) != 0) {
    ok = false;
    saved_errno = errno;
  }
  // Closes even after a failure, but keeps the earlier error for the message.
  if (close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(saved_errno);
  }
  return ok;
}

}  // namespace grepcom
