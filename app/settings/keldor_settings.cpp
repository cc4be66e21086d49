// The settings file: a first line naming the format, then one "key hexvalue" line per value, a
// history entry per line in order, newest first. Unknown keys are skipped, so a newer Keldor's
// file still reads; a line that is no key and hex value makes the whole file count as damaged.
#include "app/settings/keldor_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/named_file.h"
#include "platform/replacement_file.h"

namespace {

constexpr std::string_view kFirstLine = "keldor-settings 1";
constexpr char kFileName[] = "settings";

// The loop variable is unsigned, so that a byte from 0x80 up does not give a negative index. "{"
// is 0x7b and becomes "7b".
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Takes lower case only, which is what Hex writes; "A" gives -1 like any other foreign character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Reverses Hex: "7a" gives 7 * 16 + 10 = 122, the letter z. An empty string is valid and gives an
// empty value. On a bad digit OUT may already hold the bytes before it, so callers must not use it
// after false.
bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) {
    return false;
  }
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    out += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string Reason(int error) { return std::strerror(error); }

// Makes DIRECTORY and its missing parents; the last one must end up a directory of this user's.
std::string EnsureDirectory(const std::string& directory) {
  // The search starts at 1 to pass over the root slash. For "/h/.local/state/keldor" the loop
  // makes "/h", "/h/.local" and "/h/.local/state"; the last part is made after it.
  for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
       slash = directory.find('/', slash + 1)) {
    const std::string parent = directory.substr(0, slash);
    // EEXIST is also what a plain file of that name gives. In that case the mkdir one level
    // further down fails and reports it.
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
      return "Cannot make " + parent + ": " + Reason(errno);
    }
  }
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return "Cannot make " + directory + ": " + Reason(errno);
  }
  struct stat info {};
  // lstat looks at the name itself, so a link there fails the directory test below instead of
  // being followed.
  if (::lstat(directory.c_str(), &info) != 0) {
    return "Cannot use " + directory + ": " + Reason(errno);
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    return "Settings not saved: " + directory + " is not a directory of yours";
  }
  return {};
}

}  // namespace

std::string SettingsDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty value counts as not set, and HOME is tried next.
  if (state != nullptr && state[0] == '/') {
    return std::string(state) + "/keldor";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/state/keldor";
  }
  return {};
}

std::string EncodeSettings(const TKeldorSettings& settings) {
  std::string text(kFirstLine);
  text += '\n';
  // Only the value is turned into hex; the keys must therefore hold no blank or line break. An
  // empty value leaves the key and its blank, which DecodeSettings reads back as empty.
  auto put = [&text](std::string_view key, std::string_view value) {
    text += key;
    text += ' ';
    text += Hex(value);
    text += '\n';
  };
  put("search-as-you-type", settings.SearchAsYouType ? "1" : "0");
  put("remember-searches", settings.RememberSearches ? "1" : "0");
  // DecodeSettings turns HasLastSearch on when it meets "last-text", so that line has to be
  // written even for an empty text, and none of the four without a last search.
  if (settings.HasLastSearch) {
    put("last-text", settings.LastText);
    put("last-mask", settings.LastMask);
    // The number is written in decimal and then as hex like any text: 0x0409 becomes "1033" and is
    // stored as "31303333".
    put("last-options", std::to_string(settings.LastOptions));
    put("last-word-set", settings.LastWordSet);
  }
  for (const std::string& entry : settings.TextHistory) {
    put("text-history", entry);
  }
  for (const std::string& entry : settings.MaskHistory) {
    put("mask-history", entry);
  }
  return text;
}

bool DecodeSettings(std::string_view text, TKeldorSettings& settings) {
  // The caller's settings go to the defaults first, and the values are gathered in a copy that is
  // handed over only at the end. A bad line halfway thus leaves no mixture behind.
  settings = TKeldorSettings{};
  TKeldorSettings read;
  // The line break is part of the comparison, so a first line that merely begins with these
  // characters, such as one ending in "12", is refused.
  if (text.substr(0, kFirstLine.size() + 1) != std::string(kFirstLine) + "\n") {
    return false;
  }
  text.remove_prefix(kFirstLine.size() + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Each line must end in a line break, so a file cut off within its last line is noticed.
    if (end == std::string_view::npos) {
      return false;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t blank = line.find(' ');
    std::string value;
    // Everything after the first blank must be hex, so a second blank on the line also counts as
    // damage.
    if (blank == std::string_view::npos || !Unhex(line.substr(blank + 1), value)) {
      return false;
    }
    const std::string_view key = line.substr(0, blank);
    if (key == "search-as-you-type") {
      read.SearchAsYouType = value == "1";
    } else if (key == "remember-searches") {
      read.RememberSearches = value == "1";
    } else if (key == "last-text") {
      read.LastText = value;
      read.HasLastSearch = true;
    } else if (key == "last-mask") {
      read.LastMask = value;
    } else if (key == "last-options") {
      char* stop = nullptr;
      const unsigned long options = std::strtoul(value.c_str(), &stop, 10);
      // Refuses an empty value, characters after the number, and numbers over 65535, which the
      // cast below would cut short. On overflow strtoul returns its largest value, which is
      // refused as well.
      if (value.empty() || *stop != '\0' || options > 0xFFFF) {
        return false;
      }
      read.LastOptions = static_cast<std::uint16_t>(options);
    } else if (key == "last-word-set") {
      read.LastWordSet = value;
    } else if (key == "text-history" && read.TextHistory.size() < kMaxHistoryEntries) {
      // Once the list is full, further entries match no branch and are skipped without counting as
      // damage. As the newest come first, the oldest are the ones dropped.
      read.TextHistory.push_back(value);
    } else if (key == "mask-history" && read.MaskHistory.size() < kMaxHistoryEntries) {
      read.MaskHistory.push_back(value);
    }
  }
  settings = read;
  return true;
}

std::string LoadSettings(const std::string& directory, TKeldorSettings& settings) {
  settings = TKeldorSettings{};
  if (directory.empty()) {
    return {};
  }
  // Somebody else's link in place of the directory leads to nothing of this user's.
  if (!LinkMayBeFollowed(directory)) {
    return "Settings read as empty: " + directory + " is a link of another user's";
  }
  const std::string path = directory + "/" + kFileName;
  std::string bytes;
  // Cleared so that an old error is not mistaken for this read's: the Failed case below takes 0 to
  // mean that the file was over the limit.
  errno = 0;
  switch (ReadRegularFile(path, bytes, kMaxSettingsBytes)) {
    case TOpenOutcome::Absent:
      // No file is the normal state before the first save, so the defaults stand and no message is
      // given.
      return {};
    case TOpenOutcome::Opened:
      break;
    case TOpenOutcome::Directory:
    case TOpenOutcome::NotRegularFile:
      return "Settings read as empty: " + path + " is not a regular file";
    case TOpenOutcome::Failed:
      if (errno == EFBIG || errno == 0) {
        return "Settings read as empty: " + path + " is too large to be Keldor's";
      }
      return "Settings read as empty: " + path + ": " + Reason(errno);
  }
  // DecodeSettings has put the defaults back by the time it returns false, so nothing needs
  // undoing here.
  if (!DecodeSettings(bytes, settings)) {
    return "Settings read as empty: " + path + " is damaged or not Keldor's";
  }
  return {};
}

std::string SaveSettings(const std::string& directory, const TKeldorSettings& settings) {
  if (directory.empty()) {
    return "Settings not saved: neither XDG_STATE_HOME nor HOME names a directory";
  }
  // Comes before the replacement file, which is created for a path inside this directory.
  if (std::string problem = EnsureDirectory(directory); !problem.empty()) {
    return problem;
  }
  const std::string path = directory + "/" + kFileName;
  TReplacementFile file(path);
  const std::string text = EncodeSettings(settings);
  // The steps run in this order and stop at the first that fails, so Commit is reached only after
  // the whole text was written.
  if (!file.Ok() || !file.Write(text.data(), text.size()) || !file.Commit()) {
    return "Settings not saved to " + path + ": " + Reason(errno);
  }
  return {};
}
