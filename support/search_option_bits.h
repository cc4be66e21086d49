// The search option bits: the option word of the search options record (app/search_options.h),
// one bit per GREP option, in GREP's order, which is also the order of the search dialog's check
// boxes. One table gives each bit its letter on GREP's command line and its check box text in
// the stored search dialog; the resource builder and the program both read it, which is why it
// sits below both (beside support/stored_commands.h).
#pragma once

#include <cstdint>
#include <string_view>

enum : std::uint16_t {
  soRegularExpression = 1,
  soMatchCount = 2,
  soNonMatching = 4,
  soSubdirectories = 8,
  soUpdateDefaults = 16,
  soUnixFormat = 32,
  soFileNames = 64,
  soLineNumbers = 128,
  soIgnoreCase = 256,
  soVerbose = 512,
  soWordSearch = 1024,
};

struct TOptionBit {
  std::uint16_t Bit;
  char Letter;
  std::string_view CheckBoxText;
};

inline constexpr TOptionBit kOptionBits[] = {
    {.Bit = soRegularExpression, .Letter = 'r', .CheckBoxText = "regular expression search"},
    {.Bit = soMatchCount, .Letter = 'c', .CheckBoxText = "match count only"},
    {.Bit = soNonMatching, .Letter = 'v', .CheckBoxText = "Non-matching lines only"},
    {.Bit = soSubdirectories, .Letter = 'd', .CheckBoxText = "search subdirectories"},
    {.Bit = soUpdateDefaults, .Letter = 'u', .CheckBoxText = "Update default options"},
    {.Bit = soUnixFormat, .Letter = 'o', .CheckBoxText = "UNIX output format"},
    {.Bit = soFileNames, .Letter = 'l', .CheckBoxText = "File names only"},
    {.Bit = soLineNumbers, .Letter = 'n', .CheckBoxText = "Line numbers"},
    {.Bit = soIgnoreCase, .Letter = 'i', .CheckBoxText = "Ignore Case"},
    {.Bit = soVerbose, .Letter = 'z', .CheckBoxText = "Verbose "},
    {.Bit = soWordSearch, .Letter = 'w', .CheckBoxText = "Word Search "},
};
