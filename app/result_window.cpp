// TResultWindow's construction and its answer to the window list.
#include "app/result_window.h"

#include "app/keldor_commands.h"
#include "app/result_viewer.h"
#include "framework/app/program.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"

uint16_t NextResultNumber = 1;

namespace {

TRect DesktopExtent() {
  return TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
}

}  // namespace

TResultWindow::TResultWindow(const std::string& fileName, const std::string& title)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(NextResultNumber)) {
  Options |= ofTileable;
  ++NextResultNumber;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Interior = new TResultViewer(r, h, v, fileName, title);
  Insert(Interior);
}

void TResultWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evCommand && event.Message.Command == cmWindowListQuery) {
    ClearEvent(event);
  }
}
