// TProgram's side of the event loop and its render pass. The queue (event_queue.h) is hooked to
// the render pass (only when something asked for it, so the terminal gets only what changed),
// the idle step, the terminal's size and a lost terminal; the loops that tests run
// (RunUntilIdle, RunUntil) drain it or wait on it. Key presses (and clicks on the status line)
// pass the status line before anybody else, so its keys work in every modal state. A terminal
// that hung up ends every loop at once: the queue's hook throws, RunLoop catches.
#include <algorithm>

#include "framework/app/low_memory.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/status_line.h"
#include "framework/terminal/screen_driver.h"

namespace {

// Thrown by GetEvent when the terminal is gone, caught where the loop was started.
struct TTerminalLost {};

}  // namespace

void TProgram::PutEvent(const TEvent& event) { Queue.Put(event); }

void TProgram::GetEvent(TEvent& event) {
  Initialize();
  Queue.Next(event);
  if (StatusLine != nullptr) {
    RouteToStatusLineFirst(*this, StatusLine, event);
  }
}

void TProgram::Idle() {
  if (StatusLine != nullptr) {
    StatusLine->Update();
  }
  if (CommandSetChanged) {
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    CommandSetChanged = false;
  }
  if (SafetyPoolReleased()) {
    RestoreSafetyPool();
  }
}

void TProgram::HookQueue() {
  TEventQueue::THooks hooks;
  hooks.Render = [this] {
    if (TakeRenderRequest()) {
      Render();
    }
  };
  hooks.Idle = [this] { Idle(); };
  hooks.Resized = [this] { FollowTerminalSize(); };
  hooks.Gone = [this] {
    Gone = true;
    if (LoopDepth > 0) {
      throw TTerminalLost{};
    }
  };
  Queue.SetHooks(std::move(hooks));
}

void TProgram::RunLoop(const std::function<void()>& loop) {
  if (Gone) {
    return;
  }
  ++LoopDepth;
  try {
    loop();
    --LoopDepth;
  } catch (const TTerminalLost&) {
    --LoopDepth;
    // Every loop in between ended without finishing its work; the views stay in the tree and
    // go with it. Nothing runs modally any more.
    TheTopView = nullptr;
    EndState = cmQuit;
  }
}

bool TProgram::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  Initialize();
  bool expired = false;
  TSourceHandle timer = StartTimer(timeoutMs, [&expired] { expired = true; });
  RunLoop([&] {
    while (!done() && !expired && EndState == 0) {
      TEvent event;
      GetEvent(event);
      if (event.What != evNothing) {
        HandleEvent(event);
        if (event.What != evNothing) {
          EventError(event);
        }
      }
    }
  });
  StopTimer(timer);
  if (TakeRenderRequest()) {
    Render();
  }
  return done();
}

void TProgram::RunUntilIdle(const std::function<void()>& action) {
  Initialize();
  bool saveDraining = Queue.IsDraining();
  Queue.SetDraining(true);
  RunLoop([&] {
    if (action) {
      action();
    }
    Queue.InputDry = false;
    while (EndState == 0) {
      TEvent event;
      Queue.MarkTopLevel();
      GetEvent(event);
      if (event.What != evNothing) {
        HandleEvent(event);
        if (event.What != evNothing) {
          EventError(event);
        }
      } else if (Queue.InputDry) {
        break;
      }
    }
  });
  Queue.SetDraining(saveDraining);
  if (TakeRenderRequest()) {
    Render();
  }
}

void TProgram::PlaceCursor(TPoint& where, bool& visible, bool& block) {
  visible = false;
  block = false;
  TView* v = this;
  while (true) {
    auto* g = dynamic_cast<TGroup*>(v);
    if (g == nullptr || g->Current == nullptr || (g->Current->State & sfFocused) == 0) {
      break;
    }
    v = g->Current;
  }
  if (v == this || (v->State & sfCursorVis) == 0) {
    return;
  }
  if (v->Cursor.X < 0 || v->Cursor.Y < 0 || v->Cursor.X >= v->Size.X || v->Cursor.Y >= v->Size.Y) {
    return;
  }
  where = v->MakeGlobal(v->Cursor);
  if (!FrameBuffer.Contains(where) || !v->PointExposed(where)) {
    return;
  }
  visible = true;
  block = (v->State & sfCursorIns) != 0;
}

void TProgram::Render() {
  TPoint size = ScreenDriver.GetSize();
  if (FrameBuffer.Width() != size.X || FrameBuffer.Height() != size.Y) {
    FrameBuffer.Resize(std::max(0, size.X), std::max(0, size.Y));
  }
  FrameBuffer.Fill(TScreenCell{U' ', 0x07, cpSingle});
  RenderInto(FrameBuffer, TRect(0, 0, FrameBuffer.Width(), FrameBuffer.Height()));
  // Drawing places cursors (SetCursor asks for a render); the cursor is placed below from what
  // the views hold now, so a request made while drawing is done with this pass.
  TakeRenderRequest();
  TPoint where;
  bool visible;
  bool block;
  PlaceCursor(where, visible, block);
  TCursorShape shape = !visible ? TCursorShape::Hidden
                       : block  ? TCursorShape::Block
                                : TCursorShape::Underline;
  ScreenDriver.Flush(FrameBuffer, where, shape);
}
