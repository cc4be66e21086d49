// Step 9 of the start-up: resource, terminal, application.
#include "app/application_run.h"

#include <unistd.h>

#include <cstdio>

#include "app/keldor_app.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/terminal/ncurses_terminal.h"
#include "platform/program_path.h"
#include "resources/keldor_resources.h"
#include "support/path_utils.h"

namespace {

constexpr std::size_t kResourceBuffer = 16 * 1024;

std::unique_ptr<TResourceFile> OpenResourceAt(const std::string& path) {
  auto resource =
      std::make_unique<TResourceFile>(new TBufStream(path, stOpenRead, kResourceBuffer));
  if (resource->Stream == nullptr || resource->Stream->Status != stOk || resource->Count() == 0) {
    return nullptr;
  }
  return resource;
}

TStepResult Fail(TStartupState& state, const char* text) {
  std::fprintf(stderr, "keldor: %s\n", text);
  state.ExitCode = 1;
  return TStepResult::End;
}

}  // namespace

std::unique_ptr<TResourceFile> OpenKeldorResource(const std::string& ownPath) {
  const std::string beside = PathWithoutExt(ownPath) + ".res";
  if (FileExists(beside)) {
    return OpenResourceAt(beside);
  }
  return OpenResourceAt(ownPath);
}

TStepResult RunApplication(TStartupState& state) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return Fail(state, "standard input and standard output must be a terminal");
  }
  RegisterResourceTypes();
  std::unique_ptr<TResourceFile> resource =
      OpenKeldorResource(OwnProgramPath(state.ArgumentCount > 0 ? state.Arguments[0] : ""));
  if (resource == nullptr) {
    return Fail(state, "Can not open the programm resource correctly ! ");
  }
  std::unique_ptr<TNcursesTerminal> terminal = TNcursesTerminal::Create();
  if (terminal == nullptr) {
    return Fail(state, "cannot set up the terminal (is TERM set to a known terminal type?)");
  }
  {
    TKeldorApp app(*terminal, *resource);
    app.Run();
  }
  terminal.reset();
  state.ExitCode = 0;
  return TStepResult::End;
}
