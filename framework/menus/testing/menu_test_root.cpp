// See menu_test_root.h.
#include "framework/menus/testing/menu_test_root.h"

#include "framework/core/commands.h"

namespace {

// Entry 1 is the desktop's colour; 2..7 the menu colours above.
const TPalette kRootPalette("\x71\x70\x78\x74\x20\x28\x24", 7);

// A command that ends open menus when the script ran out, so a failing test cannot hang.
constexpr uint16_t cmScriptEnded = 0xFFF0;

}  // namespace

TMenuTestRoot::TMenuTestRoot(TMenuBar* bar, TStatusLine* line, int width, int height)
    : TGroup(TRect(0, 0, width, height)), MenuBar(bar), StatusLine(line) {
  State |= sfModal | sfSelected | sfFocused | sfActive;
  Frame.Resize(width, height);
  if (StatusLine != nullptr) {
    TRect r(0, height - 1, width, height);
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

void TMenuTestRoot::PushKey(uint16_t keyCode) { Script.push_back({TEvent::Key(keyCode), {}}); }

void TMenuTestRoot::PushKeys(std::initializer_list<uint16_t> keyCodes) {
  for (uint16_t k : keyCodes) {
    PushKey(k);
  }
}

void TMenuTestRoot::PushMouse(uint16_t what, TPoint where, uint8_t buttons) {
  TEvent e;
  e.What = what;
  e.Mouse.Where = where;
  e.Mouse.Buttons = what == evMouseUp ? 0 : buttons;
  Script.push_back({e, {}});
}

void TMenuTestRoot::PushClick(TPoint where) {
  PushMouse(evMouseDown, where);
  PushMouse(evMouseUp, where);
}

void TMenuTestRoot::PushAction(std::function<void()> action) {
  Script.push_back({TEvent(), std::move(action)});
}

void TMenuTestRoot::Idle() {
  if (StatusLine != nullptr) {
    StatusLine->Update();
  }
  if (CommandSetChanged) {
    CommandSetChanged = false;
    TEvent e = TEvent::Command(cmCommandSetChanged, nullptr, evBroadcast);
    TGroup::HandleEvent(e);
  }
}

void TMenuTestRoot::Render() {
  Frame.Fill(TScreenCell{U' ', 0x07, cpSingle});
  RenderInto(Frame, TRect(0, 0, Frame.Width(), Frame.Height()));
}

void TMenuTestRoot::GetEvent(TEvent& event) {
  if (Pending.What != evNothing) {
    event = Pending;
    Pending.What = evNothing;
  } else {
    event = TEvent();
    while (event.What == evNothing) {
      Idle();
      Render();
      if (Script.empty()) {
        Starved = true;
        event = TEvent::Command(cmScriptEnded);
        break;
      }
      TStep step = std::move(Script.front());
      Script.pop_front();
      if (step.Action) {
        step.Action();
      } else {
        event = step.Event;
      }
    }
  }
  if (StatusLine != nullptr &&
      ((event.What & evKeyDown) != 0 ||
       ((event.What & evMouseDown) != 0 && StatusLine->MouseInView(event.Mouse.Where)))) {
    StatusLine->HandleEvent(event);
  }
}

void TMenuTestRoot::PutEvent(const TEvent& event) { Pending = event; }

void TMenuTestRoot::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    if (event.Message.Command != cmScriptEnded) {
      Commands.push_back(event.Message.Command);
    }
    ClearEvent(event);
  }
}

void TMenuTestRoot::Run() {
  while (Pending.What != evNothing || !Script.empty()) {
    if (Pending.What == evNothing && Script.front().Action) {
      Idle();
      Render();
      TStep step = std::move(Script.front());
      Script.pop_front();
      step.Action();
      continue;
    }
    TEvent e;
    GetEvent(e);
    HandleEvent(e);
  }
  Idle();
  Render();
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
    if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return column;
}
