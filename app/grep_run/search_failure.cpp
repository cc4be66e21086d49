// The words for a failed search; see search_failure.h.
#include "app/grep_run/search_failure.h"

#include <cstring>

namespace {

// Turns the recorded ends of the two programs into one message. DescribeSearchFailure picks a
// single stage to blame, CaptureText or GrepText words it, and the programs' own error lines
// follow. Both return an empty string when they have nothing to add to those lines.
std::string SignalText(int signal_number) {
  const char* name = strsignal(signal_number);
  return "signal " + std::to_string(signal_number) +
         (name != nullptr ? std::string(" (") + name + ")" : std::string());
}

std::string CaptureText(const TSearchFailure& failure) {
  const TStageEnd& capture = failure.Capture;
  if (!capture.Ran || (capture.ExitCode == 0 && capture.Signal == 0)) {
    return "";
  }
  const std::string stage = "The capture of GREP's output (siphonex)";
  if (capture.Signal != 0) {
    return stage + " was ended by " + SignalText(capture.Signal) + ".";
  }
  // The full disk is named even when Errors has text, because the sentence adds the directory.
  if (failure.DiskFull) {
    return stage + " failed: the disk of " + failure.Directory + " is full.";
  }
  // siphonex's own line says why; without one, the code at least names the stage.
  return failure.Errors.empty()
             ? stage + " failed with exit code " + std::to_string(capture.ExitCode) + "."
             : "";
}

std::string GrepText(const TSearchFailure& failure) {
  const TStageEnd& grep = failure.Grep;
  if (!grep.Ran) {
    return "";
  }
  if (grep.Signal != 0) {
    return "GREP was ended by " + SignalText(grep.Signal) + ".";
  }
  // Exit code 1 is not reported here: for GREP it means that nothing matched.
  if (grep.ExitCode >= 2 && failure.Errors.empty()) {
    return "GREP ended with exit code " + std::to_string(grep.ExitCode) + ".";
  }
  return "";
}

}  // namespace

std::string DescribeSearchFailure(const TSearchFailure& failure) {
  const bool capture_failed =
      failure.Capture.Ran && (failure.Capture.ExitCode != 0 || failure.Capture.Signal != 0);
  std::string text = capture_failed ? CaptureText(failure) : GrepText(failure);
  if (!failure.Errors.empty()) {
    text += (text.empty() ? "" : "\n") + failure.Errors;
  }
  // Reached when neither stage counts as failed and nothing was written, for example GREP with
  // exit code 1 and a clean capture.
  if (text.empty()) {
    text = "The search failed.";
  }
  return text;
}
