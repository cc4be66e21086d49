// The defaults reader; see defaults_reader.h. The record is checked and opened before the
// first line is read, so a bad address leaves keldor's memory as it was.
#include "pipe/defaults_reader.h"

#include <string>

#include "pipe/address_text.h"
#include "pipe/line_reader.h"

namespace siphonex {

// Turns lines of help text into the option word and word set of a target record. RunDefaultsReader
// pulls one line at a time and gives it to Apply, which keeps it in CurrentLine for the checks to
// search. Changes go straight into the record, so a read error midway leaves the fields as the
// earlier lines set them.
std::string_view StripTrailing(std::string_view text, char character) {
  while (!text.empty() && text.back() == character) {
    text.remove_suffix(1);
  }
  return text;
}

TDefaultsReader::TDefaultsReader(TTargetRecord& target) : TargetRecord(target) {
  TargetRecord.SetOptionFlags(0);
  TargetRecord.SetWordSet({});
}

void TDefaultsReader::Apply(std::string_view line) {
  CurrentLine = line;
  for (const TOptionMarker& option : kOptionMarkers) {
    CheckOption(option.Marker, option.Bit);
  }
  CheckDefaultSet();
}

void TDefaultsReader::CheckOption(std::string_view marker, std::uint16_t bit) {
  if (CurrentLine.find(marker) != std::string_view::npos) {
    // Bits are only added, so a later line cannot switch an option off again.
    TargetRecord.SetOptionFlags(static_cast<std::uint16_t>(TargetRecord.OptionFlags() | bit));
  }
}

void TDefaultsReader::CheckDefaultSet() {
  const std::size_t position = CurrentLine.find(kDefaultSetMarker);
  if (position == std::string_view::npos) {
    return;
  }
  std::string_view set = CurrentLine.substr(position + kDefaultSetMarker.size());
  // Blanks are stripped from the window before the cut to kMaxWordSetLength, so the cut can leave
  // blanks at the end: 15 letters, 10 blanks and a Z give the 15 letters and 5 blanks.
  set = StripTrailing(set.substr(0, kDefaultSetWindow), ' ');
  TargetRecord.SetWordSet(set.substr(0, kMaxWordSetLength));
}

TExitCode RunDefaultsReader(std::string_view address_text, int input) {
  const std::optional<TRecordAddress> address = ParseAddress(address_text);
  if (!address) {
    ReportFailure("the address must read SSSS:OOOO in hexadecimal digits");
    return kExitFailure;
  }
  std::string error;
  std::unique_ptr<TTargetRecord> target = TTargetRecord::Open(*address, error);
  if (!target) {
    ReportFailure(error.c_str());
    return kExitFailure;
  }
  TDefaultsReader reader(*target);
  TLineReader lines(input);
  while (lines.ReadLine()) {
    reader.Apply(lines.CurrentLine());
  }
  if (lines.Failed()) {
    ReportFailure("cannot read standard input");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace siphonex
