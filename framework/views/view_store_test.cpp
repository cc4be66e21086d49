// Round trips of every stored view type: written with Put and read back with Get, the copy has
// the same bounds, flags, texts, subviews in the same order, the same current subview and the
// same links between subviews. Damaged forms give null, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "framework/objects/memory_stream.h"
#include "framework/views/background.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "framework/views/list_viewer.h"
#include "framework/views/register_views.h"
#include "framework/views/scroll_bar.h"
#include "framework/views/scroller.h"
#include "framework/views/window.h"

namespace {

// Must name the same flags as kTransientState in view_store.cpp. Those are cleared on writing and
// reading, so a selected original differs from its copy in them.
constexpr uint16_t kTransient =
    sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;

// Compares what every view stores, and the subview structure of groups, recursively.
void ExpectSameTree(const TView& a, const TView& b, const std::string& where) {
  // Applied to a reference to a polymorphic object, typeid gives the type of the actual object, so
  // a subclass that came back as its base class would show here.
  EXPECT_EQ(typeid(a), typeid(b)) << where;
  EXPECT_EQ(a.GetBounds(), b.GetBounds()) << where;
  EXPECT_EQ(a.Cursor, b.Cursor) << where;
  EXPECT_EQ(a.GrowMode, b.GrowMode) << where;
  EXPECT_EQ(a.DragMode, b.DragMode) << where;
  EXPECT_EQ(a.HelpCtx, b.HelpCtx) << where;
  EXPECT_EQ(a.State & ~kTransient, b.State & ~kTransient) << where;
  EXPECT_EQ(a.Options, b.Options) << where;
  EXPECT_EQ(a.EventMask, b.EventMask) << where;
  auto* ga = dynamic_cast<const TGroup*>(&a);
  auto* gb = dynamic_cast<const TGroup*>(&b);
  // A plain view has nothing further to compare, which ends the recursion. Both are tested because
  // the type check above reports a mismatch but does not stop.
  if (ga == nullptr || gb == nullptr) {
    return;
  }
  // The counts must agree before the loop dereferences At(i) in both groups. A failed ASSERT
  // leaves only this call; the caller goes on with the next subview.
  ASSERT_EQ(ga->Count(), gb->Count()) << where;
  // Pointers differ between the two trees, so links are compared by their index within the owner.
  EXPECT_EQ(ga->IndexOf(ga->Current), gb->IndexOf(gb->Current)) << where;
  for (int i = 0; i < ga->Count(); ++i) {
    ExpectSameTree(*ga->At(i), *gb->At(i), where + "/" + std::to_string(i));
  }
}

std::unique_ptr<TView> RoundTrip(const TView& view) {
  TMemoryStream stream;
  stream.Put(&view);
  EXPECT_EQ(stream.Status, stOk);
  // Writing leaves the stream at its end; reading has to start from the beginning.
  stream.Seek(0);
  TStreamable* object = stream.Get();
  EXPECT_EQ(stream.Status, stOk);
  auto* copy = dynamic_cast<TView*>(object);
  // Something that is not a view would otherwise leak, since only the view pointer is returned.
  // The caller owns the copy and must expect null.
  if (copy == nullptr) {
    delete object;
  }
  return std::unique_ptr<TView>(copy);
}

// A window holding a scroller and a list viewer with their scroll bars.
TWindow* MakeFullWindow() {
  // Insert puts a new view in front of the earlier ones, so the finished order is list 0, scroller
  // 1, vertical bar 2, horizontal bar 3, frame 4. The checks that call At(0) and At(1) depend on
  // this order.
  auto* w = new TWindow(TRect(2, 3, 50, 20), "Stored ünïcode", 4);
  w->Flags = wfMove | wfClose;
  w->Palette = wpCyanWindow;
  // The constructor sets ZoomRect to the bounds, so a different rectangle here shows that it is
  // really stored.
  w->ZoomRect = TRect(1, 1, 30, 12);
  w->HelpCtx = 1234;
  // The bars go in first and so end up behind the views that use them. As a group is written front
  // to back, the scroller is read before its bars exist, and its links have to wait in the group's
  // Fixups.
  TScrollBar* h = w->StandardScrollBar(sbHorizontal);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  h->SetParams(3, 0, 40, 10, 2);
  auto* scroller = new TScroller(TRect(1, 1, 20, 10), h, v);
  scroller->SetLimit(200, 300);
  scroller->ScrollTo(3, 7);
  w->Insert(scroller);
  // A null horizontal bar covers the link stored as -1, and the vertical bar shared with the
  // scroller covers two links to one view.
  auto* list = new TListViewer(TRect(21, 1, 46, 10), 2, nullptr, v);
  list->SetRange(30);
  list->FocusItem(12);
  w->Insert(list);
  scroller->Select();
  return w;
}

TEST(ViewStoreTableTest, EveryTypeComesBackAsItWasWritten) {
  // The types have to be registered before the stream can write or create them. More than one test
  // calls this, so it must also succeed when repeated.
  ASSERT_TRUE(RegisterViews());
  // Make returns a new view that the loop takes over. Check is null where ExpectSameTree already
  // compares enough.
  struct Case {
    const char* Name;
    std::function<TView*()> Make;
    std::function<void(const TView&, const TView&)> Check;  // fields of the type itself
  } cases[] = {
      {"TView",
       [] {
         auto* v = new TView(TRect(1, 2, 3, 4));
         v->Options = ofSelectable | ofCentered;
         v->GrowMode = gfGrowAll;
         v->Cursor = {1, 1};
         return v;
       },
       nullptr},
      {"TFrame", [] { return new TFrame(TRect(0, 0, 10, 5)); }, nullptr},
      {"TScrollBar",
       [] {
         auto* b = new TScrollBar(TRect(0, 0, 1, 10));
         // Five different numbers, one of them negative, so that fields swapped between writing
         // and reading would show.
         b->SetParams(5, -3, 77, 9, 2);
         return b;
       },
       [](const TView& a, const TView& b) {
         auto& x = static_cast<const TScrollBar&>(a);
         auto& y = static_cast<const TScrollBar&>(b);
         EXPECT_EQ(y.Value, x.Value);
         EXPECT_EQ(y.Min, x.Min);
         EXPECT_EQ(y.Max, x.Max);
         EXPECT_EQ(y.PgStep, x.PgStep);
         EXPECT_EQ(y.ArStep, x.ArStep);
       }},
      {"TBackground", [] { return new TBackground(TRect(0, 0, 5, 5), U'▒'); },
       [](const TView&, const TView& b) {
         // This character does not fit in one byte, so a pattern cut to 8 bits would fail here.
         EXPECT_EQ(static_cast<const TBackground&>(b).Pattern, U'▒');
       }},
      {"TGroup",
       [] {
         auto* g = new TGroup(TRect(0, 0, 30, 10));
         g->Insert(new TView(TRect(0, 0, 1, 1)));
         g->Insert(new TBackground(TRect(0, 0, 5, 5), U'x'));
         return g;
       },
       nullptr},
      {"TWindow with scroller and list", &MakeFullWindow,
       [](const TView& a, const TView& b) {
         auto& x = static_cast<const TWindow&>(a);
         auto& y = static_cast<const TWindow&>(b);
         EXPECT_EQ(y.Title, x.Title);
         EXPECT_EQ(y.Number, x.Number);
         EXPECT_EQ(y.Flags, x.Flags);
         EXPECT_EQ(y.Palette, x.Palette);
         EXPECT_EQ(y.ZoomRect, x.ZoomRect);
         // Inside a lambda, ASSERT returns from the lambda only, which is enough to protect the
         // uses of the pointer that follow.
         ASSERT_NE(y.Frame, nullptr);
         EXPECT_EQ(y.IndexOf(y.Frame), x.IndexOf(x.Frame));
         auto* xs = dynamic_cast<TScroller*>(x.At(1));
         auto* ys = dynamic_cast<TScroller*>(y.At(1));
         ASSERT_NE(ys, nullptr);
         EXPECT_EQ(ys->Delta, xs->Delta);
         EXPECT_EQ(ys->Limit, xs->Limit);
         EXPECT_EQ(y.IndexOf(ys->HScrollBar), x.IndexOf(xs->HScrollBar));
         EXPECT_EQ(y.IndexOf(ys->VScrollBar), x.IndexOf(xs->VScrollBar));
         auto* xl = dynamic_cast<TListViewer*>(x.At(0));
         auto* yl = dynamic_cast<TListViewer*>(y.At(0));
         ASSERT_NE(yl, nullptr);
         EXPECT_EQ(yl->NumCols, 2);
         EXPECT_EQ(yl->Range, xl->Range);
         EXPECT_EQ(yl->Focused, xl->Focused);
         EXPECT_EQ(yl->TopItem, xl->TopItem);
         EXPECT_EQ(yl->HScrollBar, nullptr);
         // Compares pointers within the copy: both views must share one bar, not have equal bars
         // of their own.
         EXPECT_EQ(yl->VScrollBar, ys->VScrollBar);
       }},
      {"TDeskTop with windows",
       [] {
         auto* d = new TDeskTop(TRect(0, 1, 80, 24));
         d->Insert(new TWindow(TRect(0, 0, 20, 10), "one", 1));
         d->Insert(MakeFullWindow());
         d->Insert(new TWindow(TRect(5, 5, 40, 20), "three", 3));
         d->At(1)->Select();
         return d;
       },
       [](const TView& a, const TView& b) {
         auto& x = static_cast<const TDeskTop&>(a);
         auto& y = static_cast<const TDeskTop&>(b);
         ASSERT_NE(y.Background, nullptr);
         EXPECT_EQ(y.IndexOf(y.Background), x.IndexOf(x.Background));
         // "one" was inserted first of the three windows, so the two later ones are in front of it
         // and it has index 2.
         EXPECT_EQ(static_cast<TWindow*>(y.At(2))->Title, "one");
       }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TView> original(c.Make());
    std::unique_ptr<TView> copy = RoundTrip(*original);
    // Ends the whole test, because the comparisons below dereference the copy.
    ASSERT_NE(copy, nullptr) << c.Name;
    ExpectSameTree(*original, *copy, c.Name);
    // A std::function made from nullptr is empty and tests as false.
    if (c.Check) {
      c.Check(*original, *copy);
    }
  }
}

TEST(ViewStoreTableTest, DamagedFormsGiveNull) {
  ASSERT_TRUE(RegisterViews());
  std::unique_ptr<TView> window(MakeFullWindow());
  TMemoryStream full;
  full.Put(window.get());
  full.Seek(0);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(full.GetSize()));
  full.Read(bytes.data(), bytes.size());
  // Two cuts near the start, one in the middle, and one that lacks only the last byte, where
  // nearly the whole window has been built before the load fails.
  for (std::size_t cut : {std::size_t{1}, std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream damaged(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    TStreamable* object = damaged.Get();
    EXPECT_EQ(object, nullptr) << cut;
    // Null when the test passes; if the expectation fails, the test goes on and the object must
    // still be freed.
    delete object;
  }
}

// A subview that asked for a link to a sibling, followed by one that does not load: the
// group's load once wrote the link into the subview the stream had already disposed of.
TEST(ViewStoreTableTest, EveryCutAfterALinkedSubviewGivesNull) {
  ASSERT_TRUE(RegisterViews());
  std::unique_ptr<TView> window(MakeFullWindow());
  TMemoryStream full;
  full.Put(window.get());
  full.Seek(0);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(full.GetSize()));
  full.Read(bytes.data(), bytes.size());
  // Tries each length from one byte up to one short of the whole. When the cut falls in a scroll
  // bar, the scroller has already asked for its links; TGroup's constructor then sees a status
  // other than stOk and returns without running the collected Fixups.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    TMemoryStream damaged(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    std::unique_ptr<TStreamable> object(damaged.Get());
    EXPECT_EQ(object, nullptr) << cut;
  }
}

}  // namespace
