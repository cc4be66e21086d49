// Tests of TGroup: list order, focus moves, three-phase routing, data records, modal execution.
#include "framework/views/group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "framework/core/commands.h"
#include "framework/core/keys.h"

namespace {

// Records which views saw an event, and takes it when told to.
class TProbe : public TView {
 public:
  TProbe(const TRect& r, char name, std::string* log, uint16_t options = ofSelectable)
      : TView(r), Name(name), Log(log) {
    Options |= options;
  }
  void HandleEvent(TEvent& event) override {
    TView::HandleEvent(event);
    if (event.What == evNothing) {
      return;
    }
    *Log += Name;
    if (Takes) {
      ClearEvent(event);
    }
  }
  std::size_t DataSize() override { return 1; }
  void GetData(void* rec) override { *static_cast<char*>(rec) = Name; }
  void SetData(const void* rec) override { Name = *static_cast<const char*>(rec); }

  char Name;
  std::string* Log;
  bool Takes = false;
};

// A top-level group that gets its events from a queue, as the application does from the
// terminal.
class TQueueGroup : public TGroup {
 public:
  using TGroup::TGroup;
  void GetEvent(TEvent& event) override {
    if (Queue.empty()) {
      event = TEvent::Command(cmCancel);  // never wait for ever in a test
      return;
    }
    event = Queue.front();
    Queue.pop_front();
  }
  void PutEvent(const TEvent& event) override { Queue.push_front(event); }
  std::deque<TEvent> Queue;
};

std::string Names(const TGroup& g) {
  std::string s;
  for (TView* p = g.First(); p != nullptr; p = p->NextView()) {
    s += static_cast<TProbe*>(p)->Name;
  }
  return s;
}

TEST(GroupListTest, InsertPutsInFrontAndInsertBeforeInFrontOfTheTarget) {
  std::string log;
  TGroup g(TRect(0, 0, 10, 10));
  auto* a = new TProbe(TRect(0, 0, 1, 1), 'a', &log);
  auto* b = new TProbe(TRect(0, 0, 1, 1), 'b', &log);
  auto* c = new TProbe(TRect(0, 0, 1, 1), 'c', &log);
  auto* d = new TProbe(TRect(0, 0, 1, 1), 'd', &log);
  g.Insert(a);
  g.Insert(b);
  g.InsertBefore(c, a);
  g.InsertBefore(d, nullptr);
  EXPECT_EQ(Names(g), "bcad");
  EXPECT_EQ(g.Last, d);
  EXPECT_EQ(g.IndexOf(a), 2);
  EXPECT_EQ(g.At(3), d);
  a->MakeFirst();
  EXPECT_EQ(Names(g), "abcd");
  a->PutInFrontOf(d);
  EXPECT_EQ(Names(g), "bcad");
  delete c;
  EXPECT_EQ(Names(g), "bad");
  g.Delete(b);
  EXPECT_EQ(Names(g), "ad");
  EXPECT_EQ(b->Owner, nullptr);
  EXPECT_TRUE(b->GetState(sfVisible));
  delete b;
}

TEST(GroupListTest, ForEachSurvivesAViewDeletingAnother) {
  std::string log;
  TGroup g(TRect(0, 0, 10, 10));
  auto* a = new TProbe(TRect(0, 0, 1, 1), 'a', &log);
  auto* b = new TProbe(TRect(0, 0, 1, 1), 'b', &log);
  auto* c = new TProbe(TRect(0, 0, 1, 1), 'c', &log);
  g.Insert(a);
  g.Insert(b);
  g.Insert(c);
  std::string seen;
  g.ForEach([&](TView* p) {
    seen += static_cast<TProbe*>(p)->Name;
    if (p == c) {
      delete b;
    }
  });
  EXPECT_EQ(seen, "ca");
}

TEST(GroupFocusTest, SelectNextSkipsHiddenDisabledAndUnselectableViews) {
  struct Case {
    bool Forwards;
    std::string Order;  // currents seen, starting from the front-most
  } cases[] = {
      {true,
       "eca"
       "e"},
      {false,
       "eac"
       "e"},
  };
  for (const Case& c : cases) {
    std::string log;
    TGroup g(TRect(0, 0, 10, 10));
    // Inserted a..e, so the list runs e d c b a from the front.
    for (char n : std::string("abcde")) {
      g.Insert(new TProbe(TRect(0, 0, 1, 1), n, &log, n == 'd' ? 0 : ofSelectable));
    }
    g.At(3)->SetState(sfDisabled, true);  // b
    std::string order;
    for (int i = 0; i < 4; ++i) {
      order += static_cast<TProbe*>(g.Current)->Name;
      g.SelectNext(c.Forwards);
    }
    EXPECT_EQ(order, c.Order) << c.Forwards;
  }
}

TEST(GroupFocusTest, FocusFollowsTheCurrentViewWithBroadcasts) {
  std::string log;
  TQueueGroup g(TRect(0, 0, 10, 10));
  auto* a = new TProbe(TRect(0, 0, 1, 1), 'a', &log);
  auto* b = new TProbe(TRect(0, 0, 1, 1), 'b', &log);
  a->EventMask |= evBroadcast;
  b->EventMask |= evBroadcast;
  g.Insert(a);
  g.Insert(b);
  g.SetState(sfFocused, true);
  EXPECT_TRUE(b->GetState(sfFocused | sfSelected));
  EXPECT_FALSE(a->GetState(sfFocused));
  log.clear();
  EXPECT_TRUE(a->Focus());
  EXPECT_TRUE(a->GetState(sfFocused | sfSelected));
  EXPECT_FALSE(b->GetState(sfFocused) || b->GetState(sfSelected));
  // Both views hear the release of b and the focus of a.
  EXPECT_EQ(log, "baba");
}

TEST(GroupRoutingTest, KeysAndCommandsGoPreFocusedPost) {
  struct Case {
    TEvent Event;
    char Taker;  // the view that clears the event, 0: none
    std::string Seen;
  } cases[] = {
      {TEvent::Key(kbEnter), 0, "pfq"},
      {TEvent::Key(kbEnter), 'p', "p"},
      {TEvent::Key(kbEnter), 'f', "pf"},
      {TEvent::Command(cmOK), 0, "pfq"},
      {TEvent::Command(cmClose), 0, ""},  // disabled at start: delivered to nobody
      {TEvent::Command(cmOK, nullptr, evBroadcast), 0, "qnfp"},
  };
  for (const Case& c : cases) {
    std::string log;
    TGroup g(TRect(0, 0, 10, 10));
    auto* pre = new TProbe(TRect(0, 0, 1, 1), 'p', &log, ofPreProcess);
    auto* focused = new TProbe(TRect(0, 0, 1, 1), 'f', &log);
    auto* none = new TProbe(TRect(0, 0, 1, 1), 'n', &log, 0);
    auto* post = new TProbe(TRect(0, 0, 1, 1), 'q', &log, ofPostProcess);
    for (TView* v : {pre, focused, none, post}) {
      v->EventMask |= evBroadcast;
      g.Insert(v);
    }
    focused->Select();
    for (TProbe* p : {pre, focused, none, post}) {
      p->Takes = p->Name == c.Taker;
    }
    TEvent e = c.Event;
    g.HandleEvent(e);
    EXPECT_EQ(log, c.Seen) << c.Event.What << " " << c.Taker;
  }
}

TEST(GroupRoutingTest, MouseGoesToTheFrontMostViewUnderIt) {
  std::string log;
  TGroup g(TRect(10, 5, 30, 15));
  g.State |= sfSelected;  // else the first click would only select the group
  g.Insert(new TProbe(TRect(0, 0, 10, 10), 'a', &log, ofSelectable | ofFirstClick));
  g.Insert(new TProbe(TRect(5, 0, 10, 10), 'b', &log, ofSelectable | ofFirstClick));
  auto* hidden = new TProbe(TRect(0, 0, 20, 10), 'h', &log);
  g.Insert(hidden);
  hidden->Hide();
  for (int x : {12, 16, 25}) {  // global columns: in a only, in both, in neither
    TEvent e;
    e.What = evMouseDown;
    e.Mouse.Where = {x, 6};
    g.HandleEvent(e);
  }
  EXPECT_EQ(log, "ab");
}

TEST(GroupDataTest, RecordsRunInInsertionOrder) {
  std::string log;
  TGroup g(TRect(0, 0, 10, 10));
  for (char n : std::string("xyz")) {
    g.Insert(new TProbe(TRect(0, 0, 1, 1), n, &log));
  }
  ASSERT_EQ(g.DataSize(), 3u);
  char rec[4] = {};
  g.GetData(rec);
  EXPECT_STREQ(rec, "xyz");
  g.SetData("abc");
  g.GetData(rec);
  EXPECT_STREQ(rec, "abc");
}

TEST(GroupModalTest, ExecViewRunsUntilEndModalAndRestoresCurrent) {
  class TModal : public TGroup {
   public:
    using TGroup::TGroup;
    void HandleEvent(TEvent& event) override {
      TGroup::HandleEvent(event);
      if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter) {
        EndModal(cmOK);
        ClearEvent(event);
      } else if (event.What == evCommand && event.Message.Command == cmCancel) {
        EndModal(cmCancel);
        ClearEvent(event);
      }
    }
    bool Valid(uint16_t command) override { return command != cmOK || ++Tries > 1; }
    int Tries = 0;
  };
  std::string log;
  TQueueGroup top(TRect(0, 0, 20, 10));
  auto* before = new TProbe(TRect(0, 0, 1, 1), 'b', &log);
  top.Insert(before);
  auto* modal = new TModal(TRect(0, 0, 5, 5));
  top.Queue = {TEvent::Key(kbEnter), TEvent::Key(kbEnter)};
  EXPECT_EQ(top.ExecView(modal), cmOK);  // the first Enter is refused by Valid
  EXPECT_EQ(modal->Tries, 2);
  EXPECT_EQ(top.Current, before);
  EXPECT_EQ(modal->Owner, nullptr);
  EXPECT_FALSE(modal->GetState(sfModal));
  EXPECT_EQ(top.ExecView(modal), cmCancel);  // nothing queued: the queue sends cmCancel
  delete modal;
  EXPECT_EQ(top.ExecView(nullptr), cmCancel);
}

TEST(GroupModalTest, TheViewCurrentBeforeMayBeClosedDuringTheModalRun) {
  class TCloser : public TGroup {
   public:
    TCloser(TView* victim) : TGroup(TRect(0, 0, 5, 5)), Victim(victim) {}
    void HandleEvent(TEvent& event) override {
      TGroup::HandleEvent(event);
      if (event.What == evKeyDown) {
        delete Victim;  // as the window list's Delete button closes a window
        EndModal(cmOK);
        ClearEvent(event);
      }
    }
    TView* Victim;
  };
  std::string log;
  TQueueGroup top(TRect(0, 0, 20, 10));
  auto* other = new TProbe(TRect(0, 0, 1, 1), 'o', &log);
  auto* before = new TProbe(TRect(0, 0, 1, 1), 'b', &log);
  top.Insert(other);
  top.Insert(before);
  ASSERT_EQ(top.Current, before);
  TCloser closer(before);
  top.Queue = {TEvent::Key(kbEnter)};
  EXPECT_EQ(top.ExecView(&closer), cmOK);
  EXPECT_EQ(top.Current, other);
}

// The view that was current (and selected) before a modal run is so after it, also when the
// modal view ran another one in the same owner (a menu bar its box): when that one left, the
// owner must not pick a stand-in current view, select it and then unselect it again, for that
// stand-in may be the view current before (the desktop below the menu), which would then take
// its next click as the one that selects it.
TEST(GroupModalTest, TheViewCurrentBeforeStaysSelected) {
  // Ends with the first event (nothing is queued: the queue sends cmCancel).
  class TEndsAtOnce : public TGroup {
   public:
    TEndsAtOnce() : TGroup(TRect(0, 0, 5, 5)) {}
    void HandleEvent(TEvent& event) override {
      EndModal(cmCancel);
      ClearEvent(event);
    }
  };
  // Lies in the owner, not selectable (as a menu bar does), and when run runs another modal
  // view in its owner (a menu box), then ends.
  class TRunsAnother : public TGroup {
   public:
    TRunsAnother() : TGroup(TRect(0, 0, 5, 5)) { Options &= static_cast<uint16_t>(~ofSelectable); }
    void HandleEvent(TEvent& event) override {
      TEndsAtOnce inner;
      Inner = Owner->ExecView(&inner);
      EndModal(cmOK);
      ClearEvent(event);
    }
    uint16_t Inner = 0;
  };
  std::string log;
  TQueueGroup top(TRect(0, 0, 20, 10));
  auto* back = new TProbe(TRect(0, 0, 1, 1), 'k', &log);
  auto* front = new TProbe(TRect(0, 0, 1, 1), 'f', &log);
  auto* outer = new TRunsAnother;
  top.Insert(outer);
  top.Insert(back);
  top.Insert(front);
  for (TView* current : {static_cast<TView*>(front), static_cast<TView*>(back)}) {
    SCOPED_TRACE(static_cast<TProbe*>(current)->Name);
    current->Select();
    const uint16_t state = current->State;
    ASSERT_TRUE(current->GetState(sfSelected));
    outer->Inner = 0;
    EXPECT_EQ(top.ExecView(outer), cmOK);
    EXPECT_EQ(outer->Inner, cmCancel);
    EXPECT_EQ(top.Current, current);
    EXPECT_EQ(current->State, state);
    TView* other = current == front ? static_cast<TView*>(back) : front;
    EXPECT_FALSE(other->GetState(sfSelected));
  }
}

}  // namespace
