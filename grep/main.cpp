// GREP.COM's entry: reads the stored defaults, parses the command line, and then shows the help,
// stores new defaults, or searches.
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grep/defaults_store.h"
#include "grep/help_text.h"
#include "grep/matcher.h"
#include "grep/options.h"
#include "grep/out_of_memory.h"
#include "grep/output.h"
#include "grep/printer.h"
#include "grep/search_run.h"

namespace {

// What arrives on standard input during an update is read and dropped, without ever waiting.
void DrainStandardInput() {
  if (isatty(0)) {
    return;
  }
  char chunk[4096];
  while (true) {
    struct pollfd poller = {0, POLLIN, 0};
    if (poll(&poller, 1, 0) <= 0 || (poller.revents & (POLLIN | POLLHUP)) == 0) {
      return;
    }
    if (read(0, chunk, sizeof chunk) <= 0) {
      return;
    }
  }
}

// Whether standard output is /dev/null, whose bytes nobody sees.
bool OutputIsDiscarded() {
  struct stat out, null;
  return fstat(1, &out) == 0 && S_ISCHR(out.st_mode) && stat("/dev/null", &null) == 0 &&
         out.st_rdev == null.st_rdev;
}

int Finish(grepcom::Output& out) {
  if (!out.Flush() && !out.ReaderGone()) {
    grepcom::Complain(std::string("cannot write the output: ") + std::strerror(out.Error()));
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe shows as EPIPE, so the search can end quietly instead of dying on a signal.
  signal(SIGPIPE, SIG_IGN);
  // Beyond the file-size limit a write fails with EFBIG and is reported as any failed write.
  signal(SIGXFSZ, SIG_IGN);
  grepcom::InstallOutOfMemoryHandler();
  // Large blocks (a file's kept lines) come from the system and go back to it when freed. By
  // default the allocator raises this bound as blocks are freed and then keeps such blocks in
  // each thread's arena, so that memory grows with the number of threads.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string path = grepcom::DefaultsPath();
  std::string warning;
  grepcom::Options defaults = grepcom::LoadDefaults(path, warning);
  if (!warning.empty()) {
    grepcom::Complain(warning);
  }
  grepcom::CommandLine command;
  if (auto error = grepcom::ParseCommandLine(args, defaults, command)) {
    grepcom::Complain(*error);
    return 2;
  }
  grepcom::Output out(1);
  if (command.Help) {
    out.Buffer() = grepcom::HelpText(defaults);
    return Finish(out);
  }
  if (command.Opts.Update) {
    DrainStandardInput();
    grepcom::Options stored = command.Opts;
    stored.Update = false;
    std::string error;
    if (!grepcom::SaveDefaults(path, stored, error)) {
      grepcom::Complain(error);
      return 2;
    }
    out.Buffer() =
        "Default options saved: " + grepcom::OptionStateText(stored) + " " + stored.WordSet + "\n";
    return Finish(out);
  }
  std::string error;
  auto matcher = grepcom::CompileMatcher(*command.SearchString, command.Opts, error);
  if (!matcher) {
    grepcom::Complain(error);
    return 2;
  }
  // Compiling takes far more memory than the search: what it freed goes back to the system
  // before the threads start.
  malloc_trim(0);
  // Output nobody sees needs only whether some line is selected, for the exit status: each file
  // is searched up to its first selected line, as for names only. Every file is still opened,
  // so the messages and the exit status stay those of a search whose output is read. Standard
  // input is read to its end, as its writer may count on that.
  if (!command.Masks.empty() && OutputIsDiscarded()) {
    command.Opts.NamesOnly = true;
    command.Opts.Verbose = false;
    command.Opts.CountOnly = false;
  }
  grepcom::RunOutcome outcome =
      grepcom::RunSearch(command.Opts, *matcher, command.Masks, out, isatty(1) == 1);
  int status = Finish(out);
  if (status != 0 || outcome.AnyError) {
    return 2;
  }
  return outcome.AnySelected ? 0 : 1;
}
