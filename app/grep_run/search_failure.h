// How a search that failed is told: which program of GREP.COM | siphonex failed and why, from
// how each ended (exit code or signal), whether the disk of the search's directory was full at
// the end, and what the programs wrote on standard error. live_search.h gathers the facts; the
// result window shows the text in its message box.
#pragma once

#include <string>

struct TStageEnd {
  bool Ran = false;
  int ExitCode = -1;  // -1 when a signal ended it
  int Signal = 0;
};

struct TSearchFailure {
  TStageEnd Grep;
  TStageEnd Capture;
  // The file system of the search's directory had no room left when the search ended.
  bool DiskFull = false;
  std::string Directory;
  // What GREP and siphonex wrote on standard error (already cut to the box's lines).
  std::string Errors;
};

// The message: the failed stage and its reason first, then the programs' own lines. A capture
// that failed is named before GREP, whose failure (a closed pipe) then only follows from it.
std::string DescribeSearchFailure(const TSearchFailure& failure);
