// Ignore files as git reads them: .gitignore in every directory, .ignore beside it (which wins
// over it), the repository's info/exclude and the user's global excludes file. A file's patterns
// are parsed once into a matcher that answers in a few hash look-ups for the common kinds
// (plain names, "*.ext", anchored paths) and falls back to git's wildcard rules for the rest. A
// stack of levels, innermost first, decides for a listed name; walk_filter.h holds the stack
// for the root, and the walker (walker.h) reads each directory's own files as it lists it.
#ifndef GREP_IGNORE_RULES_H_
#define GREP_IGNORE_RULES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grepcom {

// git's wildcard matching (wildmatch with WM_PATHNAME when `path_name` is set): * and ? do not
// cross "/" then, and "**" between slashes takes any number of directories.
bool WildMatch(std::string_view pattern, std::string_view text, bool path_name);

class IgnoreFile {
 public:
  enum class Verdict { kNone, kIgnored, kKept };

  // Parses the text of an ignore file (any bytes; lines end at "\n").
  static std::shared_ptr<const IgnoreFile> Parse(std::string_view text);

  // The verdict of the last pattern that matches: `path` is relative to the file's directory,
  // `name` its last component.
  Verdict Match(std::string_view path, std::string_view name, bool is_directory) const;

  bool Empty() const { return patterns_.empty(); }
  bool NeedsPath() const { return needs_path_; }

 private:
  struct Pattern {
    std::string Text;  // without "!", a leading "/" and the trailing "/"
    bool Negated = false;
    bool DirectoryOnly = false;
    bool Anchored = false;  // held a "/": matched against the path, not the name
  };
  using Index = std::unordered_map<std::string_view, std::vector<uint32_t>>;
  void Build();
  void Consider(uint32_t index, bool is_directory, int64_t& best) const;

  std::vector<Pattern> patterns_;
  Index names_;     // plain names
  Index paths_;     // plain anchored paths
  Index suffixes_;  // "*" and a plain tail, by the tail
  std::vector<size_t> suffix_lengths_;
  std::vector<uint32_t> others_;  // matched one by one
  bool needs_path_ = false;
};

// One ignore file in force, and how a listed directory's shown name maps to a path relative to
// the file's directory: Lead followed by the shown name less its first Skip bytes.
struct IgnoreLevel {
  std::shared_ptr<const IgnoreFile> Rules;
  std::string Lead;
  size_t Skip = 0;
};

// The levels added by one directory (checked in order, the first with a verdict decides), on
// top of those of the directories above it.
struct IgnoreStack {
  std::vector<IgnoreLevel> Levels;
  std::shared_ptr<const IgnoreStack> Parent;

  // True when `name`, listed in the directory shown as `directory` ("" or ending in "/"), is
  // left out.
  bool Ignores(std::string_view directory, std::string_view name, bool is_directory) const;
};

// Reads an ignore file relative to `dir_fd` without following a link and without blocking on
// anything but a regular file. Returns null when it does not exist or is a link (as git
// does); other failures leave a message in `error`, naming the file as `shown` and its name.
std::shared_ptr<const IgnoreFile> ReadIgnoreFile(int dir_fd, const char* name, bool follow_links,
                                                 std::string& error, std::string_view shown = "");

// The stack in force for a walk rooted at `directory` (as typed, "" for the current one),
// shown with a prefix of `shown_length` bytes: the user's global excludes file, and when the
// directory lies in a git repository, its info/exclude and the ignore files of the directories
// from the repository's top down to the root's parent. Problems go to `warnings`.
std::shared_ptr<const IgnoreStack> IgnoreStackForRoot(const std::string& directory,
                                                      size_t shown_length,
                                                      std::vector<std::string>& warnings);

// The path of the user's global excludes file: core.excludesFile from git's configuration
// files, else $XDG_CONFIG_HOME/git/ignore (~/.config/git/ignore). `repository_config` is the
// repository's own config file, or empty.
std::string GlobalExcludesPath(const std::string& repository_config);

}  // namespace grepcom

#endif  // GREP_IGNORE_RULES_H_
