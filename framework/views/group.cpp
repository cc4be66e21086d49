// TGroup's list, focus, routing, modal execution and the operations it spreads over its
// subviews. The list is circular and singly linked (Next runs from the front to the back, and
// Last->Next is the front-most view), so the order that Insert builds is the order of data
// records and of Tab: earlier inserted views lie further back.
#include "framework/views/group.h"

#include <algorithm>

#include <cstring>

#include "framework/core/commands.h"

TGroup* TGroup::LoadingGroup = nullptr;

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable | ofBuffered;
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
  while (Last != nullptr) {
    TView* p = First();
    RemoveView(p);
    p->Owner = nullptr;
    delete p;
  }
  Current = nullptr;
}

void TGroup::InsertView(TView* p, TView* target) {
  p->Owner = this;
  if (target != nullptr) {
    TView* before = target->Prev();
    p->Next = before->Next;
    before->Next = p;
    return;
  }
  if (Last == nullptr) {
    p->Next = p;
  } else {
    p->Next = Last->Next;
    Last->Next = p;
  }
  Last = p;
}

void TGroup::RemoveView(TView* p) {
  if (Last == nullptr) {
    return;
  }
  TView* s = Last;
  while (s->Next != p) {
    s = s->Next;
    if (s == Last) {
      return;
    }
  }
  if (p->Next == p) {
    Last = nullptr;
  } else {
    s->Next = p->Next;
    if (p == Last) {
      Last = s;
    }
  }
  p->Next = nullptr;
}

void TGroup::Insert(TView* p) { InsertBefore(p, First()); }

void TGroup::InsertBefore(TView* p, TView* target) {
  if (p == nullptr || p->Owner != nullptr || (target != nullptr && target->Owner != this)) {
    return;
  }
  if ((p->Options & ofCenterX) != 0) {
    p->Origin.X = (Size.X - p->Size.X) / 2;
  }
  if ((p->Options & ofCenterY) != 0) {
    p->Origin.Y = (Size.Y - p->Size.Y) / 2;
  }
  uint16_t saveState = p->State;
  p->Hide();
  InsertView(p, target);
  if ((saveState & sfVisible) != 0) {
    p->Show();
  }
  if ((State & sfActive) != 0) {
    p->SetState(sfActive, true);
  }
}

void TGroup::Delete(TView* p) {
  if (p == nullptr || p->Owner != this) {
    return;
  }
  uint16_t saveState = p->State;
  p->Hide();
  RemoveView(p);
  p->Owner = nullptr;
  if (Current == p) {
    Current = nullptr;
    ResetCurrent();
  }
  // The view keeps its visibility for wherever it goes next.
  p->State = static_cast<uint16_t>(p->State | (saveState & sfVisible));
  DrawView();
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  std::vector<TView*> views;
  for (TView* p = First(); p != nullptr; p = p->NextView()) {
    views.push_back(p);
  }
  for (TView* p : views) {
    if (IndexOf(p) >= 0) {
      action(p);
    }
  }
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
  for (TView* p = First(); p != nullptr; p = p->NextView()) {
    if (test(p)) {
      return p;
    }
  }
  return nullptr;
}

TView* TGroup::At(int index) const {
  if (index < 0) {
    return nullptr;
  }
  for (TView* p = First(); p != nullptr; p = p->NextView()) {
    if (index-- == 0) {
      return p;
    }
  }
  return nullptr;
}

int TGroup::IndexOf(const TView* p) const {
  int index = 0;
  for (TView* v = First(); v != nullptr; v = v->NextView()) {
    if (v == p) {
      return index;
    }
    ++index;
  }
  return -1;
}

int TGroup::Count() const {
  int n = 0;
  for (TView* v = First(); v != nullptr; v = v->NextView()) {
    ++n;
  }
  return n;
}

TView* TGroup::FindNext(bool forwards) const {
  if (Current == nullptr) {
    return nullptr;
  }
  TView* p = Current;
  do {
    p = forwards ? p->Next : p->Prev();
  } while (
      ((p->State & (sfVisible | sfDisabled)) != sfVisible || (p->Options & ofSelectable) == 0) &&
      p != Current);
  return p != Current ? p : nullptr;
}

void TGroup::SelectNext(bool forwards) {
  TView* p = FindNext(forwards);
  if (p != nullptr) {
    p->Select();
  }
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  return p == nullptr || p->Focus();
}

void TGroup::FocusView(TView* p, bool enable) {
  if ((State & sfFocused) != 0 && p != nullptr) {
    p->SetState(sfFocused, enable);
  }
}

void TGroup::SelectView(TView* p, bool enable) {
  if (p != nullptr) {
    p->SetState(sfSelected, enable);
  }
}

void TGroup::SetCurrent(TView* p, TSelectMode mode) {
  if (Current == p) {
    return;
  }
  Lock();
  FocusView(Current, false);
  if (mode != enterSelect) {
    SelectView(Current, false);
  }
  if (mode != leaveSelect) {
    SelectView(p, true);
  }
  FocusView(p, true);
  Current = p;
  Unlock();
}

void TGroup::ResetCurrent() {
  SetCurrent(FirstThat([](TView* p) {
               return (p->State & (sfVisible | sfDisabled)) == sfVisible &&
                      (p->Options & ofSelectable) != 0;
             }),
             normalSelect);
}

uint16_t TGroup::ExecView(TView* p) {
  if (p == nullptr) {
    return cmCancel;
  }
  uint16_t saveOptions = p->Options;
  TGroup* saveOwner = p->Owner;
  TView* saveCurrent = Current;
  TCommandSet saveCommands;
  GetCommands(saveCommands);
  p->Options &= static_cast<uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  if (saveOwner == nullptr) {
    Insert(p);
  }
  SetCurrent(p, enterSelect);
  TView* saveTopView = TheTopView;
  TheTopView = p;
  uint16_t result = p->Execute();
  TheTopView = saveTopView;
  // The view that was current may have been closed meanwhile: look it up, never touch it. It
  // gets the focus back before P leaves, so that leaving never picks a stand-in current view:
  // that one would be selected and then, when the old current came back, unselected, though it
  // was selected before (the desktop after a menu box, whose next click was then taken as the
  // click that selects it).
  const bool backToSaved = saveCurrent != nullptr && IndexOf(saveCurrent) >= 0;
  if (backToSaved) {
    SetCurrent(saveCurrent, leaveSelect);
  }
  if (saveOwner == nullptr) {
    Delete(p);
  }
  if (!backToSaved && (Current == nullptr || Current == p)) {
    ResetCurrent();
  }
  p->SetState(sfModal, false);
  p->Options = saveOptions;
  SetCommands(saveCommands);
  return result;
}

uint16_t TGroup::Execute() {
  do {
    EndState = 0;
    do {
      TEvent event;
      GetEvent(event);
      HandleEvent(event);
      if (event.What != evNothing) {
        EventError(event);
      }
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(uint16_t command) {
  if ((State & sfModal) != 0) {
    EndState = command;
  } else {
    TView::EndModal(command);
  }
}

void TGroup::EventError(TEvent& event) {
  if (Owner != nullptr) {
    Owner->EventError(event);
  }
}

void TGroup::Draw() {
  if (RenderFrame == nullptr || Last == nullptr) {
    return;
  }
  TScreenBuffer& frame = *RenderFrame;
  TRect clip = RenderClip;
  TView* p = Last;
  do {
    p->RenderInto(frame, clip);
    p = p->PrevView();
  } while (p != nullptr);
}

void TGroup::Redraw() { RequestRender(); }

void TGroup::Lock() { ++LockFlag; }

void TGroup::Unlock() {
  if (LockFlag > 0 && --LockFlag == 0) {
    DrawView();
  }
}

void TGroup::DoHandleEvent(TView* p, TEvent& event) {
  if (p == nullptr ||
      ((p->State & sfDisabled) != 0 && (event.What & (evMouse | evKeyboard | evCommand)) != 0)) {
    return;
  }
  if (Phase == phPreProcess && (p->Options & ofPreProcess) == 0) {
    return;
  }
  if (Phase == phPostProcess && (p->Options & ofPostProcess) == 0) {
    return;
  }
  if ((event.What & p->EventMask) != 0) {
    p->HandleEvent(event);
  }
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // A disabled command goes nowhere; whoever sent it finds it unhandled.
  if (event.What == evCommand && !CommandEnabled(event.Message.Command)) {
    return;
  }
  if ((event.What & (evKeyboard | evCommand)) != 0) {
    Phase = phPreProcess;
    ForEach([&](TView* p) { DoHandleEvent(p, event); });
    Phase = phFocused;
    DoHandleEvent(Current, event);
    Phase = phPostProcess;
    ForEach([&](TView* p) { DoHandleEvent(p, event); });
  } else {
    Phase = phFocused;
    if ((event.What & evMouse) != 0) {
      DoHandleEvent(FirstThat([&](TView* p) { return p->ContainsMouse(event); }), event);
    } else {
      ForEach([&](TView* p) { DoHandleEvent(p, event); });
    }
  }
}

void TGroup::ChangeBounds(const TRect& bounds) {
  TPoint delta = (bounds.B - bounds.A) - Size;
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
  if (delta.X == 0 && delta.Y == 0) {
    DrawView();
    return;
  }
  Lock();
  ForEach([this, delta](TView* p) {
    TRect r;
    p->CalcBounds(r, delta);
    KeepFollowerInside(*p, r, delta);
    p->ChangeBounds(r);
  });
  Unlock();
}

// A view that follows this group's far edges could not shrink below its minimum size while the
// group was small; growing back by the whole difference (or the whole ratio) would then carry it
// past the edge (a window running off the desktop, its frame off the screen). So when the group
// grows, such a view ends at the edge at most, moved back rather than made smaller than its
// minimum.
void TGroup::KeepFollowerInside(const TView& p, TRect& r, TPoint delta) const {
  TPoint min;
  TPoint max;
  p.SizeLimits(min, max);
  auto keep = [](int& a, int& b, int size, int minimum) {
    if (b <= size) {
      return;
    }
    b = std::max(size, a + minimum);
    if (b > size) {
      const int back = std::min(b - size, a);
      a -= back;
      b -= back;
    }
  };
  if (delta.X > 0 && (p.GrowMode & gfGrowHiX) != 0) {
    keep(r.A.X, r.B.X, Size.X, min.X);
  }
  if (delta.Y > 0 && (p.GrowMode & gfGrowHiY) != 0) {
    keep(r.A.Y, r.B.Y, Size.Y, min.Y);
  }
}

std::size_t TGroup::DataSize() {
  std::size_t size = 0;
  for (TView* p = Last; p != nullptr; p = p->PrevView()) {
    size += p->DataSize();
  }
  return size;
}

void TGroup::GetData(void* rec) {
  auto* bytes = static_cast<unsigned char*>(rec);
  for (TView* p = Last; p != nullptr; p = p->PrevView()) {
    p->GetData(bytes);
    bytes += p->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  const auto* bytes = static_cast<const unsigned char*>(rec);
  for (TView* p = Last; p != nullptr; p = p->PrevView()) {
    p->SetData(bytes);
    bytes += p->DataSize();
  }
}

bool TGroup::Valid(uint16_t command) {
  if (command == cmReleasedFocus) {
    if (Current != nullptr && (Current->Options & ofValidate) != 0) {
      return Current->Valid(command);
    }
    return true;
  }
  return FirstThat([command](TView* p) { return !p->Valid(command); }) == nullptr;
}

uint16_t TGroup::GetHelpCtx() {
  uint16_t h = Current != nullptr ? Current->GetHelpCtx() : hcNoContext;
  if (h == hcNoContext) {
    h = TView::GetHelpCtx();
  }
  return h;
}

void TGroup::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfActive | sfDragging)) != 0) {
    Lock();
    ForEach([aState, enable](TView* p) { p->SetState(aState, enable); });
    Unlock();
  }
  if ((aState & sfFocused) != 0 && Current != nullptr) {
    Current->SetState(sfFocused, enable);
  }
  if ((aState & sfExposed) != 0) {
    ForEach([enable](TView* p) {
      if ((p->State & sfVisible) != 0) {
        p->SetState(sfExposed, enable);
      }
    });
  }
}

void TGroup::Awaken() {
  ForEach([](TView* p) { p->Awaken(); });
}
