// keldor's program entry as a sequence of step functions over one start-up state: module
// start-ups (the program's resource among them), banner, help request, finding GREP, finding
// siphonex, reading GREP's defaults, the stream registrations, the message table and a load of
// every stored object. The application run joins the table as a further step. A step either goes on
// or ends the program with the exit code it set: 1 for every failure, 0 for the usage text and a
// normal end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/grep_run/search_runs.h"
#include "framework/objects/resource_file.h"
#include "platform/private_directory.h"
#include "platform/shared_record_memory.h"

struct TStartupState {
  int ArgumentCount = 0;
  char** Arguments = nullptr;
  // The program's resource (support/program_resource.h), handed to the application.
  std::unique_ptr<TResourceFile> Resource;
  std::unique_ptr<TPrivateDirectory> PrivateDirectory;
  std::unique_ptr<TSharedRecordMemory> RecordMemory;
  // The run's one search setup (search_runs.h): its paths and record are filled in by the
  // steps, then it is handed to the application.
  TSearchSetup Search;
  int ExitCode = 0;

  // Parameter 1, or "" when there is none.
  std::string FirstParameter() const;
};

enum class TStepResult { Continue, End };

using TStartupStep = TStepResult (*)(TStartupState&);

TStepResult StartModules(TStartupState& state);
TStepResult ShowBanner(TStartupState& state);
TStepResult AnswerHelpRequest(TStartupState& state);
TStepResult FindGrep(TStartupState& state);
TStepResult FindPipe(TStartupState& state);
TStepResult ReadGrepDefaults(TStartupState& state);
// Every stream type of the program, in its fixed order (support/keldor_types.h). A refused
// registration is a build fault; it is named on standard output and ends the start-up.
TStepResult RegisterStreamTypes(TStartupState& state);
// That a message table can be read from "StringTable" of the resource, else "Can not open the
// Resource files correctly !" by line output.
TStepResult ReadMessageTable(TStartupState& state);
// Loads every stored object the program uses once, as the type it is used as, so that a damaged
// resource ends the start-up ("Can not open the Resource files correctly !", exit code 1) rather
// than showing a screen without its menu bar or status line.
TStepResult LoadStoredObjects(TStartupState& state);

// The keys LoadStoredObjects loads, in its order.
std::vector<std::string> StoredObjectKeys();
// The first of them that does not load whole from RESOURCE as its type, or "" when all do.
std::string FirstUnloadableObject(TResourceFile& resource);

// "?" and "/?" exactly, "/H" and "/HELP" in any case, and the POSIX "--help" and "-h".
bool IsHelpRequest(std::string_view parameter);

// "Keldor 1.0, " + notice + LF + CR.
extern const char kBanner[];
// The usage text, one entry per line.
extern const char* const kUsageLines[];
extern const std::size_t kUsageLineCount;

// Runs the steps in order and returns the exit code.
int KeldorMain(int argc, char** argv);
