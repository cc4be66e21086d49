// THelpService: loading the topics once and running one help window per request.
#include "app/help/help_service.h"

#include <algorithm>
#include <string>

#include "app/help/help_window.h"
#include "framework/app/program.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"

// Opens a modal help window over the owner for each request. Run first makes sure the topics are
// parsed, then centres the window, shows the requested page and remembers the topic on screen at
// closing for a later Previous request. Window is set only while that window runs and serves as
// the guard against a second one.
THelpService::THelpService(TResourceFile& resource) : Resource(resource) {}

THelpService::~THelpService() = default;

bool THelpService::Load() {
  // Only success is kept; after a failure the next request tries again.
  if (Loaded != nullptr) {
    return true;
  }
  // This wording stays when no lines are stored, as Parse is then not called.
  std::string error = "not in the resource";
  std::vector<std::string> lines = StoredHelpLines(Resource);
  if (!lines.empty()) {
    Loaded = THelpTopics::Parse(lines, error);
  }
  if (Loaded == nullptr) {
    MessageBox("The help text cannot be read: " + error + ".", mfError | mfOKButton);
    return false;
  }
  return true;
}

void THelpService::Run(TGroup& owner, THelpRequest request, uint16_t context) {
  if (Window != nullptr || !Load()) {
    return;
  }
  TRect r = TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetBounds() : owner.GetExtent();
  const int width = std::min(r.B.X - r.A.X, 78);
  const int height = std::min(r.B.Y - r.A.Y, 21);
  // On a desktop 80 wide, width is 78 and the left edge moves in by 1.
  r.A.X += (r.B.X - r.A.X - width) / 2;
  r.B.X = r.A.X + width;
  r.A.Y += (r.B.Y - r.A.Y - height) / 2;
  r.B.Y = r.A.Y + height;
  auto* window = new THelpWindow(r, *Loaded);
  switch (request) {
    case THelpRequest::Context:
      window->ShowTopic(Loaded->ForContext(context));
      break;
    case THelpRequest::Contents:
      window->ShowContents();
      break;
    case THelpRequest::Index:
      window->ShowIndex();
      break;
    case THelpRequest::Previous:
      window->ShowTopic(Last);
      break;
  }
  if (TProgram::Application->ValidView(window) == nullptr) {
    return;
  }
  Window = window;
  owner.ExecView(window);
  // Must be read before the window is deleted.
  if (window->CurrentTopic() != nullptr) {
    Last = window->CurrentTopic();
  }
  Window = nullptr;
  delete window;
}
