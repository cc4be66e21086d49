// Parsing and matching of ignore files, and finding the files in force above a walk's root. The
// wildcard matcher follows git's rules, including its two abort results, which keep a pattern
// of many stars from retrying every split of the text: matching stays polynomial.
#include "grep/ignore_rules.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace grepcom {

namespace {

// kNoMatch lets a star further out try the next position. kAbortAll says that no later position
// can help, as the text ran out or the pattern is malformed. kAbortToStarStar says that a slash
// stands in the way, so just a star that may cross slashes goes on trying.
enum WildResult { kMatch = 0, kNoMatch = 1, kAbortAll = -1, kAbortToStarStar = -2 };

// Digits and the two letter cases are compared as ASCII ranges; the ctype calls follow the C
// locale and need the unsigned value.
bool InClass(std::string_view name, unsigned char c) {
  if (name == "alnum") return isalnum(c);
  if (name == "alpha") return isalpha(c);
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return iscntrl(c);
  if (name == "digit") return c >= '0' && c <= '9';
  if (name == "graph") return isgraph(c);
  if (name == "lower") return c >= 'a' && c <= 'z';
  if (name == "print") return isprint(c);
  if (name == "punct") return ispunct(c);
  if (name == "space") return isspace(c);
  if (name == "upper") return c >= 'A' && c <= 'Z';
  if (name == "xdigit") return isxdigit(c);
  return false;
}

// InClass answers false for an unknown name and for a character outside the class alike, so the
// name is checked here first. Both lists must hold the same names: one missing here makes its
// pattern match nothing.
bool KnownClass(std::string_view name) {
  static const char* const kNames[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                       "lower", "print", "punct", "space", "upper", "xdigit"};
  for (const char* known : kNames) {
    if (name == known) {
      return true;
    }
  }
  return false;
}

// Holds the pattern's bounds and the step count that all recursive Run calls of one match share.
// It keeps pointers into the pattern, which must outlive it. With path_name set, a question mark,
// a bracket set and an ordinary star do not match a slash.
class Wild {
 public:
  Wild(std::string_view pattern, bool path_name)
      : begin_(reinterpret_cast<const unsigned char*>(pattern.data())),
        end_(begin_ + pattern.size()),
        path_name_(path_name) {}

  // Steps through pattern and text together and calls itself for what follows a star. The result
  // tells the calling star whether another position is worth a try.
  int Run(const unsigned char* p, const unsigned char* t, const unsigned char* t_end) const {
    // Stars in a row can make the tries exponential in their number (as in git): past a bound
    // the pattern is taken as not matching, so a hostile ignore file cannot stall the search.
    if (++steps_ > kMostSteps) {
      // The abort result also ends the star loops of the callers, so the remaining splits are not
      // tried one by one.
      return kAbortAll;
    }
    // Reads past the end as 0, as the C string the rules were written for would.
    auto at = [&](const unsigned char* q) -> unsigned char { return q < end_ ? *q : 0; };
    for (; p < end_; ++p, ++t) {
      unsigned char pc = *p;
      unsigned char tc = t < t_end ? *t : 0;
      // Once the text is used up just a star can go on, since it may match nothing: "a*" matches
      // "a". For anything else a later start would leave even less text, hence the abort.
      if (t >= t_end && pc != '*') {
        return kAbortAll;
      }
      switch (pc) {
        case '\\':
          // The next character is taken literally. A backslash at the pattern's end reads as 0,
          // which no file name holds.
          ++p;
          if (at(p) != tc) {
            return kNoMatch;
          }
          break;
        case '?':
          if (path_name_ && tc == '/') {
            return kNoMatch;
          }
          break;
        case '*': {
          bool match_slash;
          if (at(p + 1) == '*') {
            const unsigned char* before = p - 1;
            ++p;
            while (at(p + 1) == '*') {
              ++p;
            }
            unsigned char next = at(p + 1);
            if ((before < begin_ || *before == '/') &&
                (next == 0 || next == '/' || (next == '\\' && at(p + 2) == '/'))) {
              if (next == '/' && Run(p + 2, t, t_end) == kMatch) {
                return kMatch;
              }
              match_slash = true;
            } else {
              match_slash = !path_name_;
            }
          } else {
            match_slash = !path_name_;
          }
          const unsigned char* rest = p + 1;
          if (rest >= end_) {
            if (!match_slash && std::memchr(t, '/', t_end - t) != nullptr) {
              return kAbortToStarStar;
            }
            return kMatch;
          }
          if (!match_slash && *rest == '/') {
            const void* slash = std::memchr(t, '/', t_end - t);
            if (slash == nullptr) {
              return kAbortAll;
            }
            // Both slashes are then stepped over by the loop.
            t = static_cast<const unsigned char*>(slash);
            p = rest;
            break;
          }
          // Tries the rest at each position: "*.cc" on "a.cc" fails at 0 and matches at 1. The end
          // of the text needs no try, because the run of stars was collapsed above and the rest
          // needs at least one character.
          for (; t < t_end; ++t) {
            int matched = Run(rest, t, t_end);
            if (matched != kNoMatch) {
              if (!match_slash || matched != kAbortToStarStar) {
                return matched;
              }
            } else if (!match_slash && *t == '/') {
              // The rest was tried at the slash itself first; beyond it this star may not go.
              return kAbortToStarStar;
            }
          }
          return kAbortAll;
        }
        case '[': {
          ++p;
          unsigned char c = at(p);
          if (c == '^') {
            c = '!';
          }
          bool negated = c == '!';
          if (negated) {
            ++p;
            c = at(p);
          }
          // The lower end of a possible range. It is 0 at the start and after a range or class, so
          // a dash there is literal: "[a-c-e]" matches a, b, c, the dash and e.
          unsigned char previous = 0;
          bool matched = false;
          // The closing bracket is tested after the first member, so one that comes first belongs
          // to the set: "[]a]" matches "]" or "a".
          do {
            // The pattern ended inside the set, so it can match no text at all.
            if (c == 0) {
              return kAbortAll;
            }
            if (c == '\\') {
              ++p;
              c = at(p);
              if (c == 0) {
                return kAbortAll;
              }
              if (tc == c) {
                matched = true;
              }
            } else if (c == '-' && previous != 0 && at(p + 1) != 0 && at(p + 1) != ']') {
              // A dash makes a range when a member precedes it and something other than the
              // closing bracket follows; in "[a-]" it is literal. The lower end was already
              // compared as a member of its own.
              ++p;
              c = at(p);
              if (c == '\\') {
                ++p;
                c = at(p);
                if (c == 0) {
                  return kAbortAll;
                }
              }
              if (tc <= c && tc >= previous) {
                matched = true;
              }
              c = 0;
            } else if (c == '[' && at(p + 1) == ':') {
              // s marks the start of the class name and q looks for the bracket that closes it;
              // the colon must come right before q.
              const unsigned char* s = p + 2;
              const unsigned char* q = s;
              while (at(q) != 0 && at(q) != ']') {
                ++q;
              }
              if (at(q) == 0) {
                return kAbortAll;
              }
              if (q - s - 1 < 0 || q[-1] != ':') {
                // No ":]": an ordinary "[" in the set.
                p = s - 2;
                c = '[';
                if (tc == c) {
                  matched = true;
                }
                // Goes to the loop's condition, which steps on to the colon, so "[[:a]" is a set
                // of "[", ":" and "a".
                continue;
              }
              std::string_view name(reinterpret_cast<const char*>(s), q - s - 1);
              if (!KnownClass(name)) {
                return kAbortAll;
              }
              if (InClass(name, tc)) {
                matched = true;
              }
              // Rests on the bracket of ":]" so that the loop's step passes it; otherwise that
              // bracket would end the whole set.
              p = q;
              c = 0;
            } else if (tc == c) {
              matched = true;
            }
          } while (previous = c, ++p, (c = at(p)) != ']');
          // The slash test comes on top of negation: in path mode "[!a]" does not match a slash
          // either.
          if (matched == negated || (path_name_ && tc == '/')) {
            return kNoMatch;
          }
          break;
        }
        default:
          if (tc != pc) {
            return kNoMatch;
          }
          break;
      }
    }
    // Text left over is a plain mismatch, not an abort, because a star before this part may still
    // take more of it.
    return t < t_end ? kNoMatch : kMatch;
  }

  const unsigned char* Begin() const { return begin_; }

 private:
  static constexpr long kMostSteps = 1000000;
  mutable long steps_ = 0;
  const unsigned char* begin_;
  const unsigned char* end_;
  bool path_name_;
};

// A backslash counts too: an escaped text differs from the name it matches, so it cannot be looked
// up by equality.
bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?[\\") != std::string_view::npos;
}

}  // namespace

bool WildMatch(std::string_view pattern, std::string_view text, bool path_name) {
  Wild wild(pattern, path_name);
  auto* t = reinterpret_cast<const unsigned char*>(text.data());
  return wild.Run(wild.Begin(), t, t + text.size()) == kMatch;
}

// Turns each line that holds a rule into a Pattern, kept in file order because a later one
// overrides an earlier one. The order of the steps matters: blanks go first, then "!", then the
// closing slash, and then what is left is searched for a slash.
std::shared_ptr<const IgnoreFile> IgnoreFile::Parse(std::string_view text) {
  auto file = std::make_shared<IgnoreFile>();
  // A UTF-8 byte order mark would otherwise become part of the first pattern.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // Trailing blanks go unless the last is escaped with a backslash.
    size_t keep = line.size();
    while (keep > 0 && line[keep - 1] == ' ') {
      // An odd number of backslashes means that the blank is escaped: with one before it the blank
      // stays, with two they form an escaped backslash and the blank goes.
      size_t backslashes = 0;
      while (backslashes < keep - 1 && line[keep - 2 - backslashes] == '\\') {
        ++backslashes;
      }
      if (backslashes % 2 == 1) {
        break;
      }
      --keep;
    }
    line = line.substr(0, keep);
    Pattern pattern;
    if (!line.empty() && line[0] == '!') {
      pattern.Negated = true;
      line.remove_prefix(1);
    }
    // Taken off before the search for a slash, so "build/" applies at any depth while "a/b/" is
    // tied to the file's directory.
    if (!line.empty() && line.back() == '/') {
      pattern.DirectoryOnly = true;
      line.remove_suffix(1);
    }
    if (line.empty()) {
      continue;
    }
    pattern.Anchored = line.find('/') != std::string_view::npos;
    // The leading slash has done its work by anchoring the pattern; the paths compared with it
    // start without one.
    if (pattern.Anchored && line[0] == '/') {
      line.remove_prefix(1);
    }
    pattern.Text = std::string(line);
    file->patterns_.push_back(std::move(pattern));
  }
  // Runs after the last pattern is added, since it takes views of their texts, and a growing
  // vector may move these.
  file->Build();
  return file;
}

// Sorts the patterns by the cheapest way to test them: plain names and plain paths by lookup, a
// star with a plain ending by suffix, the rest by WildMatch. Each group keeps the pattern's index,
// which decides between groups.
void IgnoreFile::Build() {
  for (uint32_t k = 0; k < patterns_.size(); ++k) {
    const Pattern& pattern = patterns_[k];
    std::string_view text = pattern.Text;
    if (!HasWildcard(text)) {
      (pattern.Anchored ? paths_ : names_)[text].push_back(k);
    } else if (!pattern.Anchored && text[0] == '*' && !HasWildcard(text.substr(1))) {
      // "*.o" is filed under ".o". A lone "*" is filed under the empty suffix of length 0, which
      // every name has.
      suffixes_[text.substr(1)].push_back(k);
      // Each length is kept once, so Match makes one lookup per length however many patterns share
      // it.
      if (std::find(suffix_lengths_.begin(), suffix_lengths_.end(), text.size() - 1) ==
          suffix_lengths_.end()) {
        suffix_lengths_.push_back(text.size() - 1);
      }
    } else {
      others_.push_back(k);
    }
    needs_path_ = needs_path_ || pattern.Anchored;
  }
}

// The highest index wins, in whatever order the candidates come. A pattern for directories does
// not count for a file.
void IgnoreFile::Consider(uint32_t index, bool is_directory, int64_t& best) const {
  if (static_cast<int64_t>(index) > best && (is_directory || !patterns_[index].DirectoryOnly)) {
    best = index;
  }
}

// Finds the last pattern that applies and lets it decide. With "*.log" at index 0 and "!keep.log"
// at 1, the name "keep.log" finds both, 1 wins and the result is kKept. The path must be relative
// to where the rules apply; it matters just for anchored patterns.
IgnoreFile::Verdict IgnoreFile::Match(std::string_view path, std::string_view name,
                                      bool is_directory) const {
  int64_t best = -1;
  auto look = [&](const Index& index, std::string_view key) {
    auto found = index.find(key);
    if (found != index.end()) {
      for (uint32_t k : found->second) {
        Consider(k, is_directory, best);
      }
    }
  };
  if (!names_.empty()) {
    look(names_, name);
  }
  if (!paths_.empty()) {
    look(paths_, path);
  }
  for (size_t length : suffix_lengths_) {
    if (length <= name.size()) {
      look(suffixes_, name.substr(name.size() - length));
    }
  }
  // The rest from the last down: the first that matches beats every earlier one.
  for (auto k = others_.rbegin(); k != others_.rend(); ++k) {
    // Build added these indices in rising order, so from here down none can beat the one already
    // found.
    if (static_cast<int64_t>(*k) <= best) {
      break;
    }
    const Pattern& pattern = patterns_[*k];
    if (pattern.DirectoryOnly && !is_directory) {
      continue;
    }
    if (pattern.Anchored ? WildMatch(pattern.Text, path, true)
                         : WildMatch(pattern.Text, name, false)) {
      best = *k;
      break;
    }
  }
  if (best < 0) {
    return Verdict::kNone;
  }
  return patterns_[best].Negated ? Verdict::kKept : Verdict::kIgnored;
}

// Goes from this stack outward through its parents, and the first level with a verdict settles it.
// A "!" rule in a nearer directory thus overrides an ignore rule further out, and within one stack
// the order of Levels decides.
bool IgnoreStack::Ignores(std::string_view directory, std::string_view name,
                          bool is_directory) const {
  // Built for every name listed, so the room is kept from one name to the next.
  thread_local std::string path;
  for (const IgnoreStack* stack = this; stack != nullptr; stack = stack->Parent.get()) {
    for (const IgnoreLevel& level : stack->Levels) {
      if (level.Rules->NeedsPath()) {
        // With Lead "src/lib/", Skip 2, directory "./a/" and name "b.c" this gives
        // "src/lib/a/b.c". The directory must be empty or end in a slash, and the minimum keeps
        // substr from throwing on a short one.
        path.assign(level.Lead);
        path.append(directory.substr(std::min(level.Skip, directory.size())));
        path.append(name);
      }
      switch (level.Rules->Match(path, name, is_directory)) {
        case IgnoreFile::Verdict::kIgnored:
          return true;
        case IgnoreFile::Verdict::kKept:
          return false;
        case IgnoreFile::Verdict::kNone:
          break;
      }
    }
  }
  return false;
}

namespace {

// Ignore files beyond this are refused: they are read whole.
constexpr off_t kMaxIgnoreFile = 64 * 1024 * 1024;

// Appends to text until the end of the file. On false errno holds the reason, EFBIG when the limit
// is passed, so the caller must save it before its next system call.
bool ReadWhole(int fd, std::string& text) {
  char chunk[65536];
  while (true) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      return true;
    }
    text.append(chunk, static_cast<size_t>(got));
    if (text.size() > static_cast<size_t>(kMaxIgnoreFile)) {
      errno = EFBIG;
      return false;
    }
  }
}

}  // namespace

// A null result with error left alone means that there is nothing to report: no such file, a
// directory, or a link that is not to be followed. A file without rules still gives an object, so
// callers test Empty() as well.
std::shared_ptr<const IgnoreFile> ReadIgnoreFile(int dir_fd, const char* name, bool follow_links,
                                                 std::string& error, std::string_view shown) {
  std::string path = std::string(shown) + name;
  // Without O_NONBLOCK, opening a named pipe would wait for a writer before the check for a
  // regular file is reached.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
  int fd = openat(dir_fd, name, flags);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR && !(errno == ELOOP && !follow_links)) {
      error = "cannot read " + path + ": " + std::strerror(errno);
    }
    return nullptr;
  }
  struct stat info;
  std::string text;
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    close(fd);
    if (!S_ISDIR(info.st_mode)) {
      error = "the ignore file " + path + " is not a regular file; not read";
    }
    return nullptr;
  }
  ok = ok && ReadWhole(fd, text);
  // close may change errno, so the reason is saved first.
  int saved = errno;
  close(fd);
  if (!ok) {
    error = "cannot read " + path + ": " + std::strerror(saved);
    return nullptr;
  }
  return IgnoreFile::Parse(text);
}

namespace {

std::string ReadSmallFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return "";
  }
  struct stat info;
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < kMaxIgnoreFile) {
    ReadWhole(fd, text);
  }
  close(fd);
  return text;
}

std::string Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) {
    return "";
  }
  size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string HomeDirectory() {
  const char* home = getenv("HOME");
  return home != nullptr ? home : "";
}

// core.excludesFile from one configuration file, when it sets it (the last setting wins).
void ReadExcludesSetting(const std::string& path, std::string& value) {
  // A file that cannot be opened reads as empty and leaves value as it was, so files can be read
  // in turn from the weakest to the strongest.
  std::string text = ReadSmallFile(path);
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = Trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') {
      continue;
    }
    if (line[0] == '[') {
      size_t close_at = line.find(']');
      // "[core]" gives "core". A header without its closing bracket gives an empty section, so the
      // settings below it are passed over.
      section = Lower(Trim(line.substr(1, close_at == std::string::npos ? 0 : close_at - 1)));
      continue;
    }
    size_t equals = line.find('=');
    if (section != "core" || equals == std::string::npos ||
        Lower(Trim(line.substr(0, equals))) != "excludesfile") {
      continue;
    }
    std::string setting = Trim(line.substr(equals + 1));
    // The quotes go before the test for "~/", so a quoted home path is expanded too.
    if (setting.size() >= 2 && setting.front() == '"' && setting.back() == '"') {
      setting = setting.substr(1, setting.size() - 2);
    }
    if (setting.rfind("~/", 0) == 0) {
      setting = HomeDirectory() + setting.substr(1);
    }
    value = setting;
  }
}

std::string XdgConfigHome() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    return xdg;
  }
  return HomeDirectory() + "/.config";
}

// Asks about the entry itself, so a link whose target is gone still counts.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The repository's git directory for a top whose ".git" is a directory or a "gitdir:" file.
std::string GitDirectoryOf(const std::string& top) {
  std::string dot_git = top + "/.git";
  struct stat info;
  if (stat(dot_git.c_str(), &info) != 0) {
    return "";
  }
  if (S_ISDIR(info.st_mode)) {
    return dot_git;
  }
  std::string text = ReadSmallFile(dot_git);
  if (text.rfind("gitdir:", 0) != 0) {
    return "";
  }
  // A relative target is taken from the top, not from the working directory.
  std::string target = Trim(std::string_view(text).substr(7));
  if (!target.empty() && target[0] != '/') {
    target = top + "/" + target;
  }
  // A linked worktree keeps info/exclude in the common directory.
  std::string common = Trim(ReadSmallFile(target + "/commondir"));
  if (!common.empty()) {
    // A relative common directory is taken from the worktree's own: "/r/.git/worktrees/w" with
    // "../.." leads back to "/r/.git".
    target = common[0] == '/' ? common : target + "/" + common;
  }
  return target;
}

// Links are followed here, unlike for the ignore files found in directories. A file without rules
// comes back as null, so that no level is made for it.
std::shared_ptr<const IgnoreFile> ReadFollowing(const std::string& path,
                                                std::vector<std::string>& warnings) {
  if (path.empty()) {
    return nullptr;
  }
  std::string error;
  auto file = ReadIgnoreFile(AT_FDCWD, path.c_str(), true, error);
  if (!error.empty()) {
    warnings.push_back(error);
  }
  return file && !file->Empty() ? file : nullptr;
}

}  // namespace

// Each file read may replace the value of those before it, so the order is the precedence: system,
// user, then repository. GIT_CONFIG_GLOBAL takes the place of both user files.
std::string GlobalExcludesPath(const std::string& repository_config) {
  std::string value;
  if (getenv("GIT_CONFIG_NOSYSTEM") == nullptr) {
    ReadExcludesSetting("/etc/gitconfig", value);
  }
  const char* global = getenv("GIT_CONFIG_GLOBAL");
  if (global != nullptr) {
    ReadExcludesSetting(global, value);
  } else {
    ReadExcludesSetting(XdgConfigHome() + "/git/config", value);
    if (!HomeDirectory().empty()) {
      ReadExcludesSetting(HomeDirectory() + "/.gitconfig", value);
    }
  }
  if (!repository_config.empty()) {
    ReadExcludesSetting(repository_config, value);
  }
  if (value.empty()) {
    value = XdgConfigHome() + "/git/ignore";
  }
  return value;
}

// Builds the chain that Ignores climbs: the repository's exclude file and the user's at the far
// end, then one stack for each directory from the top to the root's parent. The root's own ignore
// files are not read here. Null means that no rules were found or the directory does not resolve.
std::shared_ptr<const IgnoreStack> IgnoreStackForRoot(const std::string& directory,
                                                      size_t shown_length,
                                                      std::vector<std::string>& warnings) {
  char resolved[PATH_MAX];
  if (realpath(directory.empty() ? "." : directory.c_str(), resolved) == nullptr) {
    return nullptr;  // the walk finds nothing there either
  }
  std::string root = resolved;
  // The root directory is held as an empty string, so that adding "/.git" gives one slash and the
  // climb below ends on it.
  if (root == "/") {
    root.clear();
  }
  // The repository's top: the nearest directory at or above the root that holds ".git".
  std::string top;
  bool in_repository = false;
  for (std::string at = root;; at = at.substr(0, at.rfind('/'))) {
    if (Exists(at + "/.git")) {
      top = at;
      in_repository = true;
      break;
    }
    if (at.empty()) {
      break;
    }
  }
  std::string git_directory = in_repository ? GitDirectoryOf(top) : "";
  // The path from the top (or the root, outside a repository) down to the root.
  std::string from_top =
      in_repository && root.size() > top.size() ? root.substr(top.size() + 1) + "/" : std::string();
  auto base = std::make_shared<IgnoreStack>();
  auto add = [&](IgnoreStack& stack, std::shared_ptr<const IgnoreFile> file, std::string lead) {
    if (file) {
      stack.Levels.push_back({std::move(file), std::move(lead), shown_length});
    }
  };
  if (!git_directory.empty()) {
    // Comes before the user's file, so a verdict from the repository's own excludes is reached
    // first.
    add(*base, ReadFollowing(git_directory + "/info/exclude", warnings), from_top);
  }
  add(*base,
      ReadFollowing(GlobalExcludesPath(git_directory.empty() ? "" : git_directory + "/config"),
                    warnings),
      from_top);
  std::shared_ptr<const IgnoreStack> stack;
  if (!base->Levels.empty()) {
    stack = base;
  }
  // The directories from the top down to the root's parent, each on top of the one above.
  if (in_repository) {
    std::string at = top;
    // What leads from the current directory to the root, losing its first part at each step down:
    // for top "/r" and root "/r/src/lib" it is "src/lib/" at "/r" and "lib/" at "/r/src".
    std::string lead = from_top;
    while (at.size() < root.size()) {
      auto level = std::make_shared<IgnoreStack>();
      int fd = open(at.empty() ? "/" : at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        // The order sets the precedence: the rules of .ignore are asked before those of
        // .gitignore.
        for (const char* name : {".ignore", ".gitignore"}) {
          std::string error;
          auto file = ReadIgnoreFile(fd, name, false, error, at + "/");
          if (!error.empty()) {
            warnings.push_back(error);
          }
          if (file && !file->Empty()) {
            add(*level, file, lead);
          }
        }
        close(fd);
      }
      // A directory without rules adds no link, which keeps the chain short for the lookups made
      // for every name.
      if (!level->Levels.empty()) {
        level->Parent = stack;
        stack = level;
      }
      size_t next = root.find('/', at.size() + 1);
      at = root.substr(0, next);
      size_t cut = lead.find('/');
      lead = cut == std::string::npos ? "" : lead.substr(cut + 1);
    }
  }
  return stack;
}

}  // namespace grepcom
