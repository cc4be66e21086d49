// Roots, subdirectories and path expansion for the change-directory dialog.
#include "app/dialogs/directory_roots.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/directory_listing.h"
#include "platform/file_entry.h"
#include "platform/named_file.h"

namespace {

// File system types that hold no files of the user's: kernel views, device nodes, memory.
constexpr std::string_view kPseudoTypes[] = {
    "autofs",      "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
    "debugfs",     "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
    "mqueue",      "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
    "securityfs",  "selinuxfs",   "sysfs",    "tmpfs",    "tracefs", "fuse.gvfsd-fuse",
    "fuse.portal",
};

// Compares whole names, so a type missing from the list counts as real, other "fuse." types
// included.
bool IsPseudoType(std::string_view type) {
  return std::find(std::begin(kPseudoTypes), std::end(kPseudoTypes), type) !=
         std::end(kPseudoTypes);
}

// The mount table writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The bound makes sure three characters follow the backslash. A backslash without three octal
    // digits after it is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank; \134 gives 92, a backslash.
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        // Skips the digits, and the loop's own step skips the backslash.
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> RealMountPoints(std::string_view mounts) {
  std::vector<std::string> points;
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    // Lines with fewer than three fields, blank ones among them, are passed over without ending
    // the reading.
    if (!(fields >> device >> point >> type)) {
      continue;
    }
    if (!IsPseudoType(type)) {
      // Decoding has to come after the split into fields, or a blank in a path would cut it in
      // two.
      points.push_back(Unescape(point));
    }
  }
  return points;
}

std::vector<TDirRoot> DirRoots(const std::string& home,
                               const std::vector<std::string>& mountPoints) {
  std::vector<TDirRoot> roots{{"/", true}};
  // Holds the list by reference, so it also sees the roots added further down.
  auto listed = [&roots](const std::string& path) {
    return std::any_of(roots.begin(), roots.end(),
                       [&path](const TDirRoot& r) { return r.Path == path; });
  };
  const std::string homeDir = WithoutTrailingSlash(home);
  // An unknown home ("") or a relative one is left out, and so is "/", which is already listed.
  // Whether the directory exists is not asked.
  if (!homeDir.empty() && homeDir[0] == '/' && !listed(homeDir)) {
    roots.push_back({homeDir, true});
  }
  for (const std::string& point : mountPoints) {
    // The slash goes before the comparison, so "/mnt/a/" and "/mnt/a" count as one root.
    const std::string path = WithoutTrailingSlash(point);
    // Files mounted over files (a container's /etc/hosts) are no roots.
    if (!path.empty() && path[0] == '/' && !listed(path) && IsDirectory(path)) {
      roots.push_back({path, false});
    }
  }
  return roots;
}

// An empty or relative $HOME is ignored in favour of the password entry.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return std::string();
}

std::vector<TDirRoot> SystemDirRoots() {
  // Read through the named-file rules: close-on-exec, and never blocking.
  std::string text;
  ReadRegularFile("/proc/self/mounts", text);
  // With an empty table the roots are still "/" and the home directory.
  return DirRoots(HomeDirectory(), RealMountPoints(text));
}

std::string ExpandDirectory(std::string_view text, const std::string& current,
                            const std::string& home) {
  std::string path(text);
  // Only "~" alone or before a slash means home; "~other" goes on as an ordinary relative name.
  if (path == "~" || path.rfind("~/", 0) == 0) {
    path = home + path.substr(1);
  }
  std::filesystem::path full(path);
  if (!full.is_absolute()) {
    // An empty text leaves CURRENT with a slash at its end, which is dropped below.
    full = std::filesystem::path(current) / full;
  }
  // Works on the text without asking the disk, so ".." after a symbolic link removes the link's
  // name and does not follow it.
  std::string normal = full.lexically_normal().string();
  return WithoutTrailingSlash(normal.empty() ? std::string("/") : normal);
}

TDirTreeSource SystemDirTreeSource() {
  // The values must stand in the member order of TDirTreeSource. The first three are passed as
  // functions, so the mount table is read when the roots are asked for, while the current
  // directory is taken once, here.
  return {SystemDirRoots, FileSystemAnswers, SubdirectoryNames, CurrentDirectory()};
}
