// TKeldorSettings, the settings of Keldor that are no GREP options: whether a pause in typing
// starts a search, whether searches are remembered, and, when they are, the last search and the
// history lists of the search text and the mask. They live in one small text file, "settings",
// in $XDG_STATE_HOME/keldor/ (else ~/.local/state/keldor/), apart from the desktop file, whose
// format stays as it is. Every value is written as hex, so no byte of a typed text can break a
// line. Reading takes only a regular file that is the user's own and of sane size (named_file.h);
// anything else is read as no settings, with a message saying why. Writing goes through a
// temporary file and a rename (replacement_file.h), into a directory that must be the user's own,
// so nothing is ever written through somebody else's link. The application owns the one
// instance and hands it to the search dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TKeldorSettings {
  bool SearchAsYouType = false;
  bool RememberSearches = false;

  // The last search started, kept only while RememberSearches is on.
  bool HasLastSearch = false;
  std::string LastText;
  std::string LastMask;
  std::uint16_t LastOptions = 0;
  std::string LastWordSet;

  // Newest first.
  std::vector<std::string> TextHistory;
  std::vector<std::string> MaskHistory;
};

// The largest settings file read; a larger one is taken as damaged.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;
// The most entries a history list keeps.
inline constexpr std::size_t kMaxHistoryEntries = 50;

// $XDG_STATE_HOME/keldor when that is an absolute path, else $HOME/.local/state/keldor; "" when
// neither can be had.
std::string SettingsDirectory();

// The file's text for SETTINGS.
std::string EncodeSettings(const TKeldorSettings& settings);
// Reads TEXT into SETTINGS (defaults first). False, with SETTINGS at its defaults, when TEXT is
// not a settings file of this program: then the caller says it was read as empty.
bool DecodeSettings(std::string_view text, TKeldorSettings& settings);

// Reads DIRECTORY/settings into SETTINGS. "" when it was read or there is none yet; else the
// message to show (SETTINGS then holds the defaults).
std::string LoadSettings(const std::string& directory, TKeldorSettings& settings);
// Writes SETTINGS to DIRECTORY/settings, making the directory (mode 0700) when it is missing. ""
// when it was written; else the message to show (the old file is then untouched).
std::string SaveSettings(const std::string& directory, const TKeldorSettings& settings);
