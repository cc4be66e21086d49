// TResultWindow's construction and its answer to the window list.
#include "app/result_window.h"

#include "app/keldor_commands.h"
#include "app/result_line_count.h"
#include "app/result_viewer.h"
#include "framework/app/program.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "support/help_contexts.h"

// Builds a result window in a fixed order: the base takes extent, title and number, then come the
// scroll bars, the viewer that is handed them and reads the file while it is made, and last the
// line count, which is handed the viewer.
uint16_t NextResultNumber = 1;

namespace {

// Entry 64 of the application palette is the result windows' match colour.
const TPalette kResultWindowPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x40", 9);

TRect DesktopExtent() {
  return TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
}

}  // namespace

TResultWindow::TResultWindow(const std::string& fileName, const std::string& title)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(NextResultNumber)) {
  Options |= ofTileable;
  // The base already took the old value; a number is spent even when the file cannot be read.
  ++NextResultNumber;
  TRect r = GetExtent();
  // One cell off each side: 80 by 23 leaves 78 by 21 inside the frame.
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Interior = new TResultViewer(r, h, v, fileName, title);
  Insert(Interior);
  HelpCtx = hcResultWindow;
  Insert(new TResultLineCount(Size, Interior, h));
}

const TPalette& TResultWindow::GetPalette() const { return kResultWindowPalette; }

void TResultWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evCommand && event.Message.Command == cmWindowListQuery) {
    ClearEvent(event);
  }
}
