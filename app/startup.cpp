// The start-up steps and their table; see startup.h. Everything here writes to standard output
// only, as no screen exists yet, and every way out leaves through KeldorMain's return, so the
// private directory and the shared record are removed by their owners.
#include "app/startup.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/application_run.h"
#include "app/desktop/print_text.h"
#include "app/grep_run/grep_discovery.h"
#include "app/grep_run/option_text.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/objects/string_list.h"
#include "platform/cleanup_registry.h"
#include "platform/program_path.h"
#include "support/keldor_types.h"
#include "support/message_table.h"
#include "support/path_utils.h"
#include "support/program_resource.h"
#include "support/resource_dialog.h"
#include "support/upcase.h"

// Runs the program from its arguments to its exit code. KeldorMain passes one TStartupState down
// kStartupSteps until a step returns End. StartModules fills in the resource, the private
// directory and the shared record; FindGrep and FindPipe add their paths to Search, and
// ReadGrepDefaults queries GREP through that same Search. Stream types are registered before any
// stored object is read, so the later steps depend on the earlier ones having succeeded.
const char kBanner[] = "Keldor 1.0, a windowed search front end for GREP.COM\n\r";

const char* const kUsageLines[] = {
    " Keldor, by the Keldor developers",
    " Questions and reports: see the README that comes with Keldor",
    "",
    " Syntax: KELDOR [<grepfile>]",
    "",
    "    grepfile = file where grep program is loacated ",
    "               if no parameter exists the program will ",
    "               search in PATH directories !",
    "",
};
const std::size_t kUsageLineCount = sizeof(kUsageLines) / sizeof(kUsageLines[0]);

namespace {

// A failing step returns this call's result directly, which keeps the message, exit code 1 and End
// together.
TStepResult Fail(TStartupState& state, const std::string& text) {
  PrintText(text);
  state.ExitCode = 1;
  return TStepResult::End;
}

// The order matters. AnswerHelpRequest needs the case table that StartModules sets up, and it
// stands before FindGrep so that the usage text appears even where no GREP is installed.
constexpr TStartupStep kStartupSteps[] = {
    StartModules,     ShowBanner,          AnswerHelpRequest, FindGrep,          FindPipe,
    ReadGrepDefaults, RegisterStreamTypes, ReadMessageTable,  LoadStoredObjects, RunApplication,
};

// The object is read only to see whether it can be: the unique_ptr deletes it on return, and just
// the null test survives.
template <class T>
bool Loads(TResourceFile& resource, const char* key) {
  std::unique_ptr<T> object(resource.GetAs<T>(key));
  return object != nullptr;
}

// Dialogs go through the TResourceDialog factory, the same one the window list dialog is created
// with, instead of a plain GetAs.
bool LoadsAsDialog(TResourceFile& resource, const char* key) {
  std::unique_ptr<TResourceDialog> dialog(TResourceDialog::Create<TResourceDialog>(resource, key));
  return dialog != nullptr;
}

// One row of the check: LoadsWhole is called with this row's own Key, so each object is tried as
// its own type.
struct TStoredObject {
  const char* Key;
  bool (*LoadsWhole)(TResourceFile& resource, const char* key);
};

// Every object the program reads from its resource, with the type it is read as.
constexpr TStoredObject kStoredObjects[] = {
    {"AboutDialog", LoadsAsDialog},       {"ChDirDialog", LoadsAsDialog},
    {"ColorDialog", Loads<TView>},        {"GrepInput", LoadsAsDialog},
    {"HelpText", Loads<TStringList>},     {"Hints", Loads<TStringList>},
    {"History", Loads<TStringList>},      {"HistoryList", LoadsAsDialog},
    {"MenuBar", Loads<TMenuBar>},         {"MouseOptions", Loads<TView>},
    {"SaveAsDialog", Loads<TFileDialog>}, {"StatusLine", Loads<TStatusLine>},
    {"StringTable", Loads<TStringList>},  {"WindowList", LoadsAsDialog},
};

}  // namespace

// An absent parameter and an empty one both give "", so a caller that must tell them apart has to
// look at ArgumentCount.
std::string TStartupState::FirstParameter() const {
  return ArgumentCount >= 2 && Arguments[1] != nullptr ? Arguments[1] : "";
}

bool IsHelpRequest(std::string_view parameter) {
  if (parameter == "?" || parameter == "/?" || parameter == "--help" || parameter == "-h") {
    return true;
  }
  // Only the slash forms ignore case: "/Help" becomes "/HELP" and matches, while "-H" and "--HELP"
  // match neither list. The upcasing relies on InitUpCase having run.
  const std::string upper = UpCaseStr(parameter);
  return upper == "/H" || upper == "/HELP";
}

TStepResult StartModules(TStartupState& state) {
  // A closed standard output must end in a failed write, not in a death that skips cleanup.
  signal(SIGPIPE, SIG_IGN);
  // The handlers go in before the private directory and the record exist, so there is no moment
  // when a signal finds them without cleanup.
  InstallCleanupSignalHandlers();
  // A crash, too, takes the children, the private directory and the shared record along.
  for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    InstallCleanupSignalHandler(crash);
  }
  // A caller may start the program with an empty argument list; Arguments[0] is read only when the
  // count says it is there.
  state.Resource =
      OpenProgramResource(OwnProgramPath(state.ArgumentCount > 0 ? state.Arguments[0] : nullptr));
  if (state.Resource == nullptr) {
    PrintLine(kProgramResourceFailure);
    state.ExitCode = 1;
    return TStepResult::End;
  }
  // No locale at all: end at once, writing nothing.
  if (!InitUpCase()) {
    state.ExitCode = 1;
    return TStepResult::End;
  }
  state.PrivateDirectory = TPrivateDirectory::Create();
  if (state.PrivateDirectory == nullptr) {
    return Fail(
        state, std::string("Cannot create a private temporary directory: ") + std::strerror(errno));
  }
  state.RecordMemory = CreateSearchOptionsMemory();
  if (state.RecordMemory == nullptr) {
    return Fail(state, std::string("Cannot create the shared search options record: ") +
                           std::strerror(errno));
  }
  // Record is a borrowed pointer into the memory RecordMemory owns, so RecordMemory must stay
  // alive as long as Search is used.
  state.Search.Record = static_cast<TSearchOptions*>(state.RecordMemory->Record());
  state.Search.AddressText =
      HexAddress(state.RecordMemory->Segment(), state.RecordMemory->Offset());
  state.Search.Paths.PrivateDirectory = state.PrivateDirectory->Path();
  return TStepResult::Continue;
}

TStepResult ShowBanner(TStartupState&) {
  PrintText(kBanner);
  return TStepResult::Continue;
}

TStepResult AnswerHelpRequest(TStartupState& state) {
  if (!IsHelpRequest(state.FirstParameter())) {
    return TStepResult::Continue;
  }
  bool written = true;
  for (std::size_t i = 0; i < kUsageLineCount; ++i) {
    // PrintLine stands left of && so that it runs for every line; the other way round, the first
    // failed write would skip the rest. One failure still leaves written false to the end.
    written = PrintLine(kUsageLines[i]) && written;
  }
  state.ExitCode = written ? 0 : 1;
  return TStepResult::End;
}

TStepResult FindGrep(TStartupState& state) {
  // The count decides, not the text: an explicit empty parameter skips the PATH search, leaves
  // GrepPath empty and ends in the failure below.
  if (state.ArgumentCount >= 2) {
    state.Search.Paths.GrepPath = state.FirstParameter();
  } else {
    // getenv returns null when PATH is unset, and that must not be passed on as text; an empty
    // search path takes its place.
    const char* path_variable = std::getenv("PATH");
    state.Search.Paths.GrepPath =
        SearchGrep(path_variable == nullptr ? "" : path_variable,
                   OwnProgramPath(state.ArgumentCount > 0 ? state.Arguments[0] : ""));
  }
  if (!FileExists(state.Search.Paths.GrepPath)) {
    if (state.Search.Paths.GrepPath.empty()) {
      // Fills the gap for the message only, since the step fails right after; otherwise the text
      // would end without a name.
      state.Search.Paths.GrepPath = kGrepName;
    }
    return Fail(state, "Not found any GREP under " + state.Search.Paths.GrepPath + "\n");
  }
  return TStepResult::Continue;
}

TStepResult FindPipe(TStartupState& state) {
  state.Search.Paths.PipePath =
      PipePathBeside(OwnProgramPath(state.ArgumentCount > 0 ? state.Arguments[0] : ""));
  // The empty test comes first, so a pipe path that could not be formed fails without a file
  // lookup.
  if (state.Search.Paths.PipePath.empty() || !FileExists(state.Search.Paths.PipePath)) {
    return Fail(state, "Not found siphonex in startup-directory");
  }
  return TStepResult::Continue;
}

// Needs both paths in Search, so it runs after FindGrep and FindPipe. A result above 0 ends the
// start-up.
TStepResult ReadGrepDefaults(TStartupState& state) {
  // Before the screen exists GREP's complaints may reach the user, so nothing is discarded.
  if (RunDefaultsQuery(state.Search, /*detached=*/false) > 0) {
    return Fail(state,
                "Cannot call the " + state.Search.Paths.GrepPath + " programm over COMMAND.COM ! ");
  }
  return TStepResult::Continue;
}

TStepResult RegisterStreamTypes(TStartupState& state) {
  // The loop goes on after a refusal, so one run names every type that failed; the flag ends the
  // start-up afterwards.
  bool all = true;
  for (const TKeldorRegistration& registration : KeldorRegistrations()) {
    if (!registration.Register()) {
      PrintLine(std::string("Stream Register Error for ") + registration.What + " !");
      all = false;
    }
  }
  if (!all) {
    state.ExitCode = 1;
    return TStepResult::End;
  }
  return TStepResult::Continue;
}

TStepResult ReadMessageTable(TStartupState& state) {
  // The application reads its own table; here it is only made sure that there is one.
  if (state.Resource == nullptr || TMessageTable::Load(*state.Resource) == nullptr) {
    PrintLine(kMessageTableFailure);
    state.ExitCode = 1;
    return TStepResult::End;
  }
  return TStepResult::Continue;
}

std::vector<std::string> StoredObjectKeys() {
  std::vector<std::string> keys;
  for (const TStoredObject& object : kStoredObjects) {
    keys.emplace_back(object.Key);
  }
  return keys;
}

std::string FirstUnloadableObject(TResourceFile& resource) {
  for (const TStoredObject& object : kStoredObjects) {
    const bool whole = object.LoadsWhole(resource, object.Key);
    // A non-null object is not enough: the stream's status must still be stOk after the read. The
    // first key to miss either condition is returned.
    if (!whole || resource.Stream == nullptr || resource.Stream->Status != stOk) {
      return object.Key;
    }
  }
  return "";
}

TStepResult LoadStoredObjects(TStartupState& state) {
  // The null test must stay on the left, as the right side dereferences Resource.
  if (state.Resource == nullptr || !FirstUnloadableObject(*state.Resource).empty()) {
    PrintLine(kMessageTableFailure);
    state.ExitCode = 1;
    return TStepResult::End;
  }
  return TStepResult::Continue;
}

int KeldorMain(int argc, char** argv) {
  // Owns everything the steps create. Members are destroyed in reverse order on return, so Search
  // goes before the RecordMemory it points into, whichever step ended the run.
  TStartupState state;
  state.ArgumentCount = argc;
  state.Arguments = argv;
  for (TStartupStep step : kStartupSteps) {
    if (step(state) == TStepResult::End) {
      break;
    }
  }
  return state.ExitCode;
}
