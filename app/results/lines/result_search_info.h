// TResultSearch, what a result window knows of the search that made it: the search text and mask
// as typed, the directory GREP ran in (file names in the result are relative to it), and the
// options and search string as GREP itself read them from its argument vector (option arguments
// first, then the search string, then the masks), so that highlighting and the editor's line
// finder use exactly GREP's view. A window opened from a saved file knows only a directory.
// result_viewer.h keeps one per window; its hint line text comes from SearchHint.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grep/options.h"

// How GREP's output looks under its options; Known is false when the options are not known (a
// saved file opened again), and the lines are then read by what they look like.
struct TResultFormat {
  bool Known = false;
  bool Unix = false;
  bool Numbers = false;
  bool Count = false;
  bool Names = false;
  bool Verbose = false;
  bool Invert = false;
  // Context lines (x) around the selected lines, with "--" between groups; never with c or l.
  bool Context = false;
  // Members of archives (a) are named "archive:member".
  bool Archives = false;
};

// The options are GREP's own option set (grep/options.h), read with its letter table.
struct TResultSearch : grepcom::Options {
  std::string Text;
  std::string Mask;
  std::string Directory;
  // A saved file opened again: its path, which the hint shows first.
  std::string SavedFile;

  bool Known = false;
  std::string Pattern;
  // The arguments after the search string: GREP's file masks, the words of a split text first.
  std::vector<std::string> Masks;

  TResultFormat Format() const;
  // Lines that GREP printed because they match (not -v, -c or -l) can show their matches.
  bool ShowsMatches() const { return Known && !Invert && !CountOnly && !NamesOnly; }
  // The options that are on, in GREP's letters and order: "-rn", "-dw[a-z]"; "" when none is.
  std::string OptionLetters() const;
};

// The search GREP made of ARGUMENTS (its argv without argv[0]); TEXT and MASK as typed, run in
// DIRECTORY. Options GREP takes from its stored defaults are those Keldor always spells out, so
// GREP's factory defaults stand for the letters a command line leaves out.
TResultSearch SearchFromArguments(const std::vector<std::string>& arguments,
                                  const std::string& text, const std::string& mask,
                                  const std::string& directory);

// The directory that NAME, a file a result line of SEARCH names, is relative to: the one the
// search ran in; for a saved file opened again, whose names may be relative to where the search
// ran rather than to where the file was saved, the current directory when NAME is found there
// and not beside the saved file. The editor and the preview both take a line's file from here.
std::string NameDirectory(const TResultSearch& search, std::string_view name);

// DIRECTORY/NAME, or NAME itself when it is absolute or DIRECTORY is empty.
std::string JoinResultPath(const std::string& directory, std::string_view name);

// 1234567 as "1,234,567".
std::string GroupedNumber(long long value);

// "uint64_t  in *.h  -rn  /usr/include  1,234 lines in 56 files": what the hint line says while
// the window is focused. When GREP's arguments are known, the search string and masks are those
// GREP got (a text split at a blank shows as a search string and more masks), each in quotes
// when it holds a blank. LINES < 0 leaves the lines out (names-only results count no lines).
// With ROOM >= 0, parts that do not fit its columns are left out, the least telling first (the
// directory, the options, the counts, the mask), so the room goes to the search itself.
std::string SearchHint(const TResultSearch& search, long long lines, long long files,
                       int room = -1);

struct TSearchSetup;

// The search SETUP's record describes, as GREP is given it, run in the current directory.
TResultSearch SearchOfSetup(const TSearchSetup& setup);
