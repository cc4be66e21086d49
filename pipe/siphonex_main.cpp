// siphonex, the filter keldor places at the end of a GREP.COM pipe. "siphonex 1 SSSS:OOOO"
// reads GREP.COM's defaults into keldor's shared record (defaults_reader.h); "siphonex 2"
// captures search output into KELDOR.$$$ (capture_file.h). Any other first parameter does
// nothing. It shares no code with keldor.
#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "pipe/capture_file.h"
#include "pipe/case_table_check.h"
#include "pipe/defaults_reader.h"
#include "pipe/exit_codes.h"

int main(int argc, char** argv) {
  using namespace siphonex;
  // Beyond the file-size limit a write fails with EFBIG and is reported, instead of the signal
  // ending the capture without a word.
  signal(SIGXFSZ, SIG_IGN);
  if (!LoadCaseTable()) {
    return kExitNoCaseTable;
  }
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "1") {
    return RunDefaultsReader(argc > 2 ? argv[2] : "", STDIN_FILENO);
  }
  if (mode == "2") {
    return RunCapture(STDIN_FILENO);
  }
  return kExitOk;
}
