// See menu_test_root.h.
#include "framework/menus/testing/menu_test_root.h"

#include "framework/core/commands.h"

namespace {

// Entry 1 is the desktop's colour; 2..7 the menu colours above.
const TPalette kRootPalette("\x71\x70\x78\x74\x20\x28\x24", 7);

}  // namespace

// Starved is bound to the flag in the inherited Events, so it shows the current state without
// being updated here.
TMenuTestRoot::TMenuTestRoot(TMenuBar* bar, TStatusLine* line, int width, int height)
    : TTestRoot(TRect(0, 0, width, height)),
      MenuBar(bar),
      StatusLine(line),
      Starved(Events.RanDry) {
  State |= sfModal;
  if (StatusLine != nullptr) {
    TRect r(0, height - 1, width, height);
    // Replaces the bounds the line was built with, so it lands on the bottom row of a root of
    // another size too.
    StatusLine->Locate(r);
    Insert(StatusLine);
  }
  if (MenuBar != nullptr) {
    TRect r(0, 0, width, 1);
    MenuBar->Locate(r);
    Insert(MenuBar);
  }
  Focused = new TView(TRect(0, 1, width, height - 1));
  Focused->Options |= ofSelectable;
  Insert(Focused);
  Focused->Select();
}

const TPalette& TMenuTestRoot::GetPalette() const { return kRootPalette; }

void TMenuTestRoot::Idle() {
  if (StatusLine != nullptr) {
    StatusLine->Update();
  }
  TTestRoot::Idle();
}

void TMenuTestRoot::GetEvent(TEvent& event) {
  TTestRoot::GetEvent(event);
  // Runs before the event is returned, so the caller may receive a command where a key was read.
  RouteToStatusLineFirst(*this, StatusLine, event);
}

void TMenuTestRoot::HandleEvent(TEvent& event) {
  // The views go first; a command they handle and clear is no longer evCommand below and is not
  // recorded.
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    Commands.push_back(event.Message.Command);
    ClearEvent(event);
  }
}

int TMenuTestRoot::ColumnOf(const std::string& text, int y) const {
  std::string row = Frame.RowText(y);
  std::size_t at = row.find(text);
  if (at == std::string::npos) {
    return -1;
  }
  // Columns count characters, not bytes.
  int column = 0;
  for (std::size_t i = 0; i < at; ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of "│"
    // count as one column.
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return column;
}
