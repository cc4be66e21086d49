// TView's geometry, state, focus, events and commands. Drawing into the frame lives in
// view_draw.cpp, dragging in view_drag.cpp, the stored form in view_store.cpp; the group side of
// the list operations is in group.cpp.
#include "framework/views/view.h"

#include <algorithm>
#include <climits>

#include "framework/core/commands.h"
#include "framework/views/group.h"

namespace {

// The low bound is tested last and so wins when the bounds cross: Clamp(5, 4, 3) first becomes 3,
// then 4.
int Clamp(int value, int low, int high) {
  if (value > high) {
    value = high;
  }
  if (value < low) {
    value = low;
  }
  return value;
}

}  // namespace

// Every command starts enabled except those that only make sense with a window selected; a
// window enables them while it is selected.
TCommandSet TView::StandardCommands() {
  TCommandSet set;
  set.EnableAll();
  for (uint16_t cmd : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) {
    set.DisableCmd(cmd);
  }
  return set;
}

TCommandSet TView::CurCommandSet = TView::StandardCommands();
bool TView::CommandSetChanged = false;
bool TView::RenderRequested = false;
TPoint TView::ShadowSize{2, 1};
uint8_t TView::ShadowAttr = 0x08;
TScreenBuffer* TView::RenderFrame = nullptr;
TRect TView::RenderClip;

TView::TView(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
}

TView::~TView() {
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
}

void TView::SizeLimits(TPoint& min, TPoint& max) const {
  min = {0, 0};
  if (Owner != nullptr) {
    max = Owner->Size;
  } else {
    max = {INT_MAX, INT_MAX};
  }
}

// Takes the bounds as given; the clamping to SizeLimits is done by Locate before it calls this.
void TView::ChangeBounds(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
  DrawView();
}

// The owner must already have its new size when this is called, since the old size is worked out
// as the new one less delta. The result goes to the caller; the view itself is not changed.
void TView::CalcBounds(TRect& bounds, TPoint delta) const {
  bounds = GetBounds();
  if (Owner == nullptr) {
    return;
  }
  auto grow = [this](int& edge, int ownerSize, int d) {
    if ((GrowMode & gfGrowRel) != 0) {
      int old = ownerSize - d;
      if (old != 0) {
        // Scales the edge by new size over old, rounded to nearest by adding half the divisor.
        // With an owner grown from 80 to 100, an edge at 39 becomes (3900 + 40) / 80 = 49. An old
        // size of 0 leaves the edge alone, as there is no ratio to scale by.
        edge = (edge * ownerSize + (old >> 1)) / old;
      }
    } else {
      edge += d;
    }
  };
  int sx = Owner->Size.X;
  int sy = Owner->Size.Y;
  if ((GrowMode & gfGrowLoX) != 0) {
    grow(bounds.A.X, sx, delta.X);
  }
  if ((GrowMode & gfGrowHiX) != 0) {
    grow(bounds.B.X, sx, delta.X);
  }
  if ((GrowMode & gfGrowLoY) != 0) {
    grow(bounds.A.Y, sy, delta.Y);
  }
  if ((GrowMode & gfGrowHiY) != 0) {
    grow(bounds.B.Y, sy, delta.Y);
  }
  // Only a size that the grow mode changed is held to the largest size: a view that keeps its
  // size (a dialog) is cut by a shrinking owner rather than shrunk, so that it is whole again
  // when the owner grows back (a terminal made smaller for a moment).
  TPoint min;
  TPoint max;
  SizeLimits(min, max);
  int width = bounds.B.X - bounds.A.X;
  int height = bounds.B.Y - bounds.A.Y;
  // An unchanged width gets itself as its upper bound, so a 60 wide view stays 60 in an owner of
  // 40, while one grown from 30 to 50 is cut to 40. The minimum holds in both cases.
  bounds.B.X = bounds.A.X + Clamp(width, min.X, width != Size.X ? max.X : std::max(width, min.X));
  bounds.B.Y =
      bounds.A.Y + Clamp(height, min.Y, height != Size.Y ? max.Y : std::max(height, min.Y));
}

TRect TView::GetBounds() const { return TRect(Origin, Origin + Size); }

TRect TView::GetExtent() const { return TRect(0, 0, Size.X, Size.Y); }

TRect TView::GetClipRect() const {
  TPoint g = MakeGlobal({0, 0});
  TRect clip(g, g + Size);
  for (const TView* v = Owner; v != nullptr; v = v->Owner) {
    TPoint o = v->MakeGlobal({0, 0});
    // Every owner up to the root can cut the view, so the rectangles are compared in global
    // coordinates and the result is moved back afterwards. A 10 wide view at column 5 of a 12 wide
    // root keeps global columns 5 to 12, which is 0 to 7 locally.
    clip.Intersect(TRect(o, o + v->Size));
  }
  clip.Move(-g.X, -g.Y);
  return clip;
}

void TView::Locate(TRect& bounds) {
  TPoint min;
  TPoint max;
  SizeLimits(min, max);
  // The top-left corner is kept and the far corner gives way. The clamped values are written back
  // into the caller's rectangle.
  bounds.B.X = bounds.A.X + Clamp(bounds.B.X - bounds.A.X, min.X, max.X);
  bounds.B.Y = bounds.A.Y + Clamp(bounds.B.Y - bounds.A.Y, min.Y, max.Y);
  if (bounds != GetBounds()) {
    ChangeBounds(bounds);
    if (Owner != nullptr) {
      // The owner is redrawn too, because a view that moved or shrank uncovers cells that belong
      // to what lies behind it.
      Owner->DrawView();
    }
  }
}

void TView::MoveTo(int x, int y) {
  TRect r(x, y, x + Size.X, y + Size.Y);
  Locate(r);
}

void TView::GrowTo(int x, int y) {
  // x and y are the new size, not a corner; the origin stays.
  TRect r(Origin.X, Origin.Y, Origin.X + x, Origin.Y + y);
  Locate(r);
}

TPoint TView::MakeGlobal(TPoint source) const {
  // The walk starts at this view, so a local {0, 0} comes out as the view's own top-left corner on
  // the screen.
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    source += v->Origin;
  }
  return source;
}

TPoint TView::MakeLocal(TPoint source) const { return source - MakeGlobal({0, 0}); }

bool TView::MouseInView(TPoint mouse) const { return GetExtent().Contains(MakeLocal(mouse)); }

bool TView::ContainsMouse(const TEvent& event) const {
  return (State & sfVisible) != 0 && MouseInView(event.Mouse.Where);
}

void TView::SetCursor(int x, int y) {
  Cursor = {x, y};
  RequestRender();
}

void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }

void TView::SetState(uint16_t aState, bool enable) {
  if (enable) {
    State |= aState;
  } else {
    State &= static_cast<uint16_t>(~aState);
  }
  if (Owner == nullptr) {
    return;
  }
  // The flags are already changed here, with or without an owner. The cases match a single flag: a
  // call with several flags combined stores them but reaches the default and triggers none of
  // these steps.
  switch (aState) {
    case sfVisible:
      if ((Owner->State & sfExposed) != 0) {
        // Exposure follows visibility when the owner is itself exposed. The nested call is
        // virtual, so overriding types see this change as well.
        SetState(sfExposed, enable);
      }
      Owner->DrawView();
      if ((Options & ofSelectable) != 0) {
        Owner->ResetCurrent();
      }
      break;
    case sfCursorVis:
    case sfCursorIns:
    case sfShadow:
      RequestRender();
      break;
    case sfFocused:
      RequestRender();
      Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::Show() {
  if ((State & sfVisible) == 0) {
    SetState(sfVisible, true);
  }
}

void TView::Hide() {
  if ((State & sfVisible) != 0) {
    SetState(sfVisible, false);
  }
}

void TView::Select() {
  if ((Options & ofSelectable) == 0) {
    return;
  }
  if ((Options & ofTopSelect) != 0) {
    // Nothing is selected directly here: PutInFrontOf changes the order and then has the owner
    // choose its current view again.
    MakeFirst();
  } else if (Owner != nullptr) {
    Owner->SetCurrent(this, normalSelect);
  }
}

bool TView::Focus() {
  if ((State & (sfSelected | sfModal)) != 0 || Owner == nullptr) {
    return true;
  }
  // The owners are focused first, from the outside in, and one refusal stops the whole chain
  // before anything changes at this level.
  if (!Owner->Focus()) {
    return false;
  }
  TView* cur = Owner->Current;
  // The current view is asked to let go only when it has ofValidate; otherwise it loses the focus
  // without a say.
  if (cur == nullptr || (cur->Options & ofValidate) == 0 || cur->Valid(cmReleasedFocus)) {
    Select();
    return true;
  }
  return false;
}

bool TView::Valid(uint16_t) { return true; }

uint16_t TView::GetHelpCtx() { return (State & sfDragging) != 0 ? hcDragging : HelpCtx; }

void TView::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && (State & (sfSelected | sfDisabled)) == 0 &&
      (Options & ofSelectable) != 0) {
    // The click that selects a view is used up by that, so it does not also press something inside
    // it. With ofFirstClick the event lives on, provided the focus was granted.
    if (!Focus() || (Options & ofFirstClick) == 0) {
      ClearEvent(event);
    }
  }
}

void TView::GetEvent(TEvent& event) {
  if (Owner != nullptr) {
    // Requests climb the owners until a type that overrides this supplies an event, as TTestRoot
    // does from its queue.
    Owner->GetEvent(event);
  } else {
    event = TEvent();
  }
}

void TView::PutEvent(const TEvent& event) {
  if (Owner != nullptr) {
    Owner->PutEvent(event);
  }
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  do {
    // A button release ends the wait even when the mask leaves it out, and events that match
    // neither are dropped. False therefore means the button was let go, which ends a drag loop.
    GetEvent(event);
  } while ((event.What & (mask | evMouseUp)) == 0);
  return event.What != evMouseUp;
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.What != evKeyDown);
}

void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  // Message hands this pointer back to its sender, which is how a broadcast finds out who
  // answered.
  event.Message.InfoPtr = this;
}

bool TView::EventAvail() {
  TEvent event;
  GetEvent(event);
  if (event.What != evNothing) {
    PutEvent(event);
  }
  return event.What != evNothing;
}

std::size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}

uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(uint16_t command) {
  TView* top = TopView();
  // A modal view that is itself the top must not be called again from here, or the call would
  // recurse without end.
  if (top != nullptr && top != this) {
    top->EndModal(command);
  }
}

TView* TView::TheTopView = nullptr;

TView* TView::TopView() {
  if (TheTopView != nullptr) {
    return TheTopView;
  }
  TView* p = this;
  while (p != nullptr && (p->State & sfModal) == 0) {
    p = p->Owner;
  }
  return p;
}

void TView::Awaken() {}

TView* TView::NextView() const {
  // The links form a ring, so without the test for Last a walk would start over at the first view.
  if (Owner == nullptr || this == Owner->Last) {
    return nullptr;
  }
  return Next;
}

TView* TView::PrevView() const {
  if (Owner == nullptr || this == Owner->First()) {
    return nullptr;
  }
  return Prev();
}

TView* TView::Prev() const {
  const TView* p = this;
  // There is no backward link, so this goes round the ring to the view whose Next is this one. A
  // view alone in its ring, or not linked at all, gets itself.
  while (p->Next != nullptr && p->Next != this) {
    p = p->Next;
  }
  return const_cast<TView*>(p);
}

void TView::MakeFirst() {
  if (Owner != nullptr) {
    PutInFrontOf(Owner->First());
  }
}

void TView::PutInFrontOf(TView* target) {
  // A view already in place is left alone; that covers a null target for the last view, whose
  // NextView is null too. A target from another owner is refused.
  if (Owner == nullptr || target == this || target == NextView() ||
      (target != nullptr && target->Owner != Owner)) {
    return;
  }
  // Owner must still be set after RemoveView, as the following calls go through it.
  Owner->RemoveView(this);
  Owner->InsertView(this, target);
  Owner->DrawView();
  if ((State & sfVisible) != 0 && (Options & ofSelectable) != 0) {
    Owner->ResetCurrent();
  }
}

bool TView::CommandEnabled(uint16_t command) { return CurCommandSet.Has(command); }

void TView::EnableCommand(uint16_t command) {
  // The flag goes up only on a real change, so enabling an enabled command causes no broadcast.
  if (!CurCommandSet.Has(command)) {
    CommandSetChanged = true;
  }
  CurCommandSet.EnableCmd(command);
}

void TView::DisableCommand(uint16_t command) {
  if (CurCommandSet.Has(command)) {
    CommandSetChanged = true;
  }
  CurCommandSet.DisableCmd(command);
}

void TView::EnableCommands(const TCommandSet& commands) { SetCmdState(commands, true); }

void TView::DisableCommands(const TCommandSet& commands) { SetCmdState(commands, false); }

void TView::GetCommands(TCommandSet& commands) { commands = CurCommandSet; }

void TView::SetCommands(const TCommandSet& commands) {
  if (!(CurCommandSet == commands)) {
    CommandSetChanged = true;
  }
  CurCommandSet = commands;
}

void TView::SetCmdState(const TCommandSet& commands, bool enable) {
  // The change is built in a copy and handed to SetCommands, whose single comparison decides
  // whether the set counts as changed.
  TCommandSet next = CurCommandSet;
  if (enable) {
    next.EnableCmd(commands);
  } else {
    next.DisableCmd(commands);
  }
  SetCommands(next);
}

bool TView::TakeRenderRequest() {
  bool requested = RenderRequested;
  RenderRequested = false;
  return requested;
}

void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (receiver == nullptr) {
    return nullptr;
  }
  TEvent event;
  event.What = what;
  event.Message.Command = command;
  event.Message.InfoPtr = infoPtr;
  receiver->HandleEvent(event);
  // A handler takes the event by clearing it, and ClearEvent has then replaced infoPtr with the
  // view that did so.
  return event.What == evNothing ? event.Message.InfoPtr : nullptr;
}
