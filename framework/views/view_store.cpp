// The stored forms of TView and TGroup. A group writes its subviews front to back, then the index
// of Current. Links between views (a list's scroll bars, a label's link, a window's frame) are
// written as indices within the owner; while a group is loading, the links its subviews ask for
// are collected and filled in once every subview is there.
#include "framework/objects/stream.h"
#include "framework/views/group.h"
#include "framework/views/view.h"

namespace {

// Flags that describe where a view is at the moment, not what it is; they are set again by
// whoever inserts, selects or focuses the loaded view.
constexpr uint16_t kTransientState =
    sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;

}  // namespace

TView::TView(TStream& s) {
  Origin.X = s.ReadI16();
  Origin.Y = s.ReadI16();
  Size.X = s.ReadI16();
  Size.Y = s.ReadI16();
  Cursor.X = s.ReadI16();
  Cursor.Y = s.ReadI16();
  GrowMode = s.ReadU8();
  DragMode = s.ReadU8();
  HelpCtx = s.ReadU16();
  State = static_cast<uint16_t>(s.ReadU16() & ~kTransientState);
  Options = s.ReadU16();
  EventMask = s.ReadU16();
  if (Size.X < 0 || Size.Y < 0) {
    Size = {0, 0};
  }
}

void TView::Store(TStream& s) const {
  s.WriteI16(static_cast<int16_t>(Origin.X));
  s.WriteI16(static_cast<int16_t>(Origin.Y));
  s.WriteI16(static_cast<int16_t>(Size.X));
  s.WriteI16(static_cast<int16_t>(Size.Y));
  s.WriteI16(static_cast<int16_t>(Cursor.X));
  s.WriteI16(static_cast<int16_t>(Cursor.Y));
  s.WriteU8(GrowMode);
  s.WriteU8(DragMode);
  s.WriteU16(HelpCtx);
  s.WriteU16(static_cast<uint16_t>(State & ~kTransientState));
  s.WriteU16(Options);
  s.WriteU16(EventMask);
}

void TView::PutPeerViewPtr(TStream& s, const TView* peer) const {
  int index = Owner != nullptr && peer != nullptr ? Owner->IndexOf(peer) : -1;
  s.WriteI16(static_cast<int16_t>(index));
}

void TView::GetPeerViewPtr(TStream& s, std::function<void(TView*)> assign) {
  int index = s.ReadI16();
  if (TGroup::LoadingGroup != nullptr && index >= 0) {
    TGroup::LoadingGroup->Fixups.push_back({index, std::move(assign)});
  } else if (Owner != nullptr) {
    assign(Owner->At(index));
  } else {
    assign(nullptr);
  }
}

TGroup::TGroup(TStream& s) : TView(s) {
  TGroup* saveLoading = LoadingGroup;
  LoadingGroup = this;
  int count = s.ReadU16();
  for (int i = 0; i < count && s.Status == stOk; ++i) {
    TStreamable* object = s.Get();
    auto* view = dynamic_cast<TView*>(object);
    if (view == nullptr) {
      delete object;
      if (s.Status == stOk) {
        s.Error(stReadError, 0);
      }
      break;
    }
    InsertView(view, nullptr);
  }
  int current = s.ReadI16();
  LoadingGroup = saveLoading;
  std::vector<TFixup> fixups;
  fixups.swap(Fixups);
  // After a failed load the views that asked for these links may already be gone (the stream
  // disposes of an object that did not load whole), and this group is about to go too.
  if (s.Status != stOk) {
    return;
  }
  for (TFixup& f : fixups) {
    f.Assign(At(f.Index));
  }
  TView* p = At(current);
  if (p != nullptr) {
    SetCurrent(p, normalSelect);
  }
  if (saveLoading == nullptr) {
    Awaken();
  }
}

void TGroup::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU16(static_cast<uint16_t>(Count()));
  for (TView* p = First(); p != nullptr; p = p->NextView()) {
    s.Put(p);
  }
  PutSubViewPtr(s, Current);
}

void TGroup::PutSubViewPtr(TStream& s, const TView* p) const {
  s.WriteI16(static_cast<int16_t>(p != nullptr ? IndexOf(p) : -1));
}

void TGroup::GetSubViewPtr(TStream& s, std::function<void(TView*)> assign) {
  int index = s.ReadI16();
  if (LoadingGroup == this && index >= 0) {
    Fixups.push_back({index, std::move(assign)});
  } else {
    assign(At(index));
  }
}
