// TGroup, a view that owns other views: windows, dialogs, the desktop and the application are
// groups. Its subviews form a circular list: Last is the back-most, First() (= Last->Next) the
// front-most, and Insert puts a new view in front. Current is the selected subview, the one that
// gets focused events. Events are routed in three phases (pre-process views, Current, post-process
// views); mouse events go to the front-most visible subview under the mouse, broadcasts to all.
// ExecView and Execute run a view modally until EndModal sets EndState. A group renders its
// subviews back to front (TView::RenderInto) and owns them: deleting a group deletes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/views/view.h"

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  // Loads the subviews in order, then the index of Current, then fills in the links between
  // subviews (GetSubViewPtr) and awakens every subview.
  explicit TGroup(TStream& s);
  // Deletes every subview.
  ~TGroup() override;

  void Store(TStream& s) const override;

  // The list.
  TView* First() const { return Last ? Last->Next : nullptr; }
  // Puts P in front of all subviews (centred first when it has ofCenterX/ofCenterY).
  void Insert(TView* p);
  // Puts P just in front of TARGET; at the back when TARGET is null.
  void InsertBefore(TView* p, TView* target);
  // Takes P out of the list (it is not destroyed); a new Current is chosen when P was it.
  void Delete(TView* p);
  // Calls ACTION for each subview from the front-most to the back-most. A subview may delete
  // itself (or others) from ACTION; views no longer in the group are skipped.
  void ForEach(const std::function<void(TView*)>& action);
  // The first subview, front-most first, for which TEST is true; null when none.
  TView* FirstThat(const std::function<bool(TView*)>& test) const;
  // The subview at INDEX counted from the front (0 = First()); null when out of range.
  TView* At(int index) const;
  // The index of P counted from the front; -1 when P is not a subview.
  int IndexOf(const TView* p) const;
  int Count() const;

  // Focus.
  // Selects the next (FORWARDS) or previous selectable subview after Current.
  void SelectNext(bool forwards);
  // As SelectNext, but only when the current view lets the focus go (Valid(cmReleasedFocus)).
  bool FocusNext(bool forwards);
  void SetCurrent(TView* p, TSelectMode mode);
  // Makes the front-most selectable visible subview Current.
  void ResetCurrent();

  // Modal execution.
  // Runs P modally: inserts it if it has no owner, makes it Current, calls its Execute, then
  // restores the previous Current, state and command set. Returns the command that ended it
  // (cmCancel when P is null).
  uint16_t ExecView(TView* p);
  uint16_t Execute() override;
  void EndModal(uint16_t command) override;
  // Called by Execute with an event nobody handled.
  virtual void EventError(TEvent& event);

  // Drawing.
  void Draw() override;
  // Asks for a render of the group and all its subviews.
  virtual void Redraw();
  // Lock/Unlock bracket a batch of changes; the render request is made once, at the last Unlock.
  void Lock();
  void Unlock();

  // The rest of TView's operations, over the subviews.
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  // Holds a view that follows the far edges inside the group after the group grew by DELTA.
  void KeepFollowerInside(const TView& p, TRect& r, TPoint delta) const;
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  bool Valid(uint16_t command) override;
  uint16_t GetHelpCtx() override;
  void SetState(uint16_t aState, bool enable) override;
  void Awaken() override;

  // Links between subviews in stored forms, as indices within this group (see
  // TView::PutPeerViewPtr).
  void PutSubViewPtr(TStream& s, const TView* p) const;
  void GetSubViewPtr(TStream& s, std::function<void(TView*)> assign);
  template <class T>
  void GetSubViewPtr(TStream& s, T*& p) {
    p = nullptr;
    GetSubViewPtr(s, [&p](TView* v) { p = dynamic_cast<T*>(v); });
  }

  TView* Last = nullptr;
  TView* Current = nullptr;
  TPhase Phase = phFocused;
  uint16_t EndState = 0;
  int LockFlag = 0;

 private:
  friend class TView;

  // Links P into the list just in front of TARGET (null: at the back).
  void InsertView(TView* p, TView* target);
  void RemoveView(TView* p);
  void FocusView(TView* p, bool enable);
  void SelectView(TView* p, bool enable);
  // Routes EVENT to P for the present Phase, if P's mask and state let it in.
  void DoHandleEvent(TView* p, TEvent& event);
  TView* FindNext(bool forwards) const;

  // Links read while this group is being loaded, filled in once all subviews are there.
  struct TFixup {
    int Index;
    std::function<void(TView*)> Assign;
  };
  std::vector<TFixup> Fixups;
  // The group whose load constructor is running, so that subviews being loaded can ask for links.
  static TGroup* LoadingGroup;
};
