// Mode 1 of siphonex: reads GREP.COM's help text and writes the options it shows as switched on
// by default, and its default word-character set, into keldor's search options record. The
// markers are plain substrings of a line, tested in a fixed order on every line.
#pragma once

#include <cstdint>
#include <string_view>

#include "pipe/exit_codes.h"
#include "pipe/target_record.h"

namespace siphonex {

struct TOptionMarker {
  std::string_view Marker;
  std::uint16_t Bit;
};

// The order in which the markers are tested. There is none for bit 16 (update), so the
// defaults never carry it.
inline constexpr TOptionMarker kOptionMarkers[] = {
    {"-r+", 1},   {"-l+", 64}, {"-c+", 2},   {"-n+", 128}, {"-v+", 4},
    {"-i+", 256}, {"-d+", 8},  {"-z+", 512}, {"-o+", 32},  {"-w+", 1024},
};

inline constexpr std::string_view kDefaultSetMarker = "Default set: ";
// Of the text behind the default-set marker at most this much is looked at.
inline constexpr std::size_t kDefaultSetWindow = 40;

// The string without the trailing run of the given character.
std::string_view StripTrailing(std::string_view text, char character);

class TDefaultsReader {
 public:
  // Clears the option word and the set before anything is read, so an input without markers
  // leaves both empty.
  explicit TDefaultsReader(TTargetRecord& target);

  // Applies every marker to one line.
  void Apply(std::string_view line);

  // Sets the bit when the marker occurs in CurrentLine (exact case).
  void CheckOption(std::string_view marker, std::uint16_t bit);
  // Replaces the set by the text behind the first default-set marker of CurrentLine.
  void CheckDefaultSet();

  std::string_view CurrentLine;

 private:
  TTargetRecord& TargetRecord;
};

// The whole of mode 1: the address text of the record, lines from the descriptor.
TExitCode RunDefaultsReader(std::string_view address_text, int input);

}  // namespace siphonex
