// Tests of TView on its own and inside plain groups: clipping of the render pass, colour mapping
// through owners, grow modes, shadows, stored forms.
#include "framework/views/view.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/objects/memory_stream.h"
#include "framework/views/group.h"
#include "framework/views/register_views.h"
#include "framework/views/testing/render_view.h"

namespace {

// Writes 'X' into every cell it can reach, far outside its bounds too.
class TGreedyView : public TView {
 public:
  using TView::TView;
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, U'X', 0x1F, 200);
    WriteLine(-50, -50, 200, 200, b);
    WriteChar(-5, 0, U'Y', 1, 100);
    WriteStr(-3, 1, "abcdefghijklmnopqrstuvwxyz", 1);
  }
};

class TPaletteView : public TView {
 public:
  TPaletteView(const TRect& r, std::string palette) : TView(r), Pal(palette) {}
  const TPalette& GetPalette() const override { return Pal; }
  TPalette Pal;
};

class TPaletteGroup : public TGroup {
 public:
  TPaletteGroup(const TRect& r, std::string palette) : TGroup(r), Pal(palette) {}
  const TPalette& GetPalette() const override { return Pal; }
  TPalette Pal;
};

// The smallest rectangle holding every cell of BUFFER that is no longer a '.'.
TRect Covered(const TScreenBuffer& buffer) {
  TRect r(1000, 1000, -1, -1);
  bool any = false;
  for (int y = 0; y < buffer.Height(); ++y) {
    for (int x = 0; x < buffer.Width(); ++x) {
      if (buffer.At(x, y).Ch != U'.') {
        r.A.X = std::min(r.A.X, x);
        r.A.Y = std::min(r.A.Y, y);
        r.B.X = std::max(r.B.X, x + 1);
        r.B.Y = std::max(r.B.Y, y + 1);
        any = true;
      }
    }
  }
  return any ? r : TRect();
}

TEST(ViewClipTest, AViewNeverWritesOutsideItsClip) {
  struct Case {
    TRect Group;
    TRect View;
    TRect Expected;  // global cells that may change
  } cases[] = {
      {{0, 0, 40, 10}, {2, 2, 10, 5}, {2, 2, 10, 5}},
      {{5, 2, 20, 8}, {-3, -1, 6, 3}, {5, 2, 11, 5}},      // sticks out top-left of its owner
      {{5, 2, 20, 8}, {10, 4, 40, 40}, {15, 6, 20, 8}},    // sticks out bottom-right
      {{30, 5, 60, 20}, {0, 0, 30, 15}, {30, 5, 40, 10}},  // clipped by the buffer itself
      {{0, 0, 40, 10}, {50, 2, 60, 5}, {}},                // wholly outside its owner
  };
  for (const Case& c : cases) {
    TGroup group(c.Group);
    auto* view = new TGreedyView(c.View);
    group.Insert(view);
    TScreenBuffer buffer(40, 10);
    buffer.Fill({U'.', 0x07});
    // The group's own background is not drawn by TGroup::Draw, so only the view writes.
    RenderView(group, buffer);
    EXPECT_EQ(Covered(buffer), c.Expected) << c.View.A.X << "," << c.View.A.Y;
  }
}

TEST(ViewClipTest, WritesOutsideARenderPassDoNothing) {
  TGreedyView view(TRect(0, 0, 5, 5));
  view.Draw();  // no frame: must not crash or write anywhere
  TScreenBuffer buffer(10, 10);
  buffer.Fill({U'.', 0x07});
  RenderView(view, buffer);
  EXPECT_EQ(Covered(buffer), TRect(0, 0, 5, 5));
}

TEST(ViewClipTest, HalfAWideCharacterBecomesABlank) {
  class TWide : public TView {
   public:
    using TView::TView;
    void Draw() override { WriteStr(-1, 0, "漢字漢", 1); }
  };
  TGroup group(TRect(0, 0, 10, 1));
  group.Insert(new TWide(TRect(1, 0, 5, 1)));
  TScreenBuffer buffer(10, 1);
  buffer.Fill({U'.', 0x07});
  RenderView(group, buffer);
  // "漢" at -1..0 loses its left half, "字" fits at 1..2, "漢" at 3..4 loses its right half.
  EXPECT_EQ(buffer.RowText(0), ". 字 .....");
}

TEST(ViewPaletteTest, ColoursMapThroughEveryOwner) {
  TPaletteGroup app(TRect(0, 0, 10, 10), "\x10\x20\x30\x40");
  auto* window = new TPaletteGroup(TRect(0, 0, 5, 5), "\x04\x03");
  auto* pass = new TGroup(TRect(0, 0, 5, 5));  // no palette: passes colours through
  auto* view = new TPaletteView(TRect(0, 0, 1, 1), std::string("\x02\x01\x05", 3));
  app.Insert(window);
  window->Insert(pass);
  pass->Insert(view);
  EXPECT_EQ(view->MapColor(1), 0x30);  // 1 -> 2 -> 3 -> 0x30
  EXPECT_EQ(view->MapColor(2), 0x40);
  EXPECT_EQ(view->MapColor(3), ErrorAttr);  // 5 is beyond the window's palette
  EXPECT_EQ(view->MapColor(4), ErrorAttr);  // beyond the view's own palette
  EXPECT_EQ(view->MapColor(0), ErrorAttr);
  EXPECT_EQ(view->GetColor(0x0201), 0x4030);
  EXPECT_EQ(pass->MapColor(2), 0x30);
}

TEST(ViewGrowTest, GrowModesFollowTheOwnersNewSize) {
  struct Case {
    uint8_t Mode;
    TRect Expected;  // bounds of (10,5)-(20,10) after the owner goes from 40x20 to 60x30
  } cases[] = {
      {0, {10, 5, 20, 10}},
      {gfGrowHiX, {10, 5, 40, 10}},
      {gfGrowHiY, {10, 5, 20, 20}},
      {gfGrowLoX | gfGrowHiX, {30, 5, 40, 10}},
      {gfGrowAll, {30, 15, 40, 20}},
      {gfGrowHiX | gfGrowHiY, {10, 5, 40, 20}},
      {gfGrowAll | gfGrowRel, {15, 8, 30, 15}},
  };
  for (const Case& c : cases) {
    TGroup group(TRect(0, 0, 40, 20));
    auto* view = new TView(TRect(10, 5, 20, 10));
    view->GrowMode = c.Mode;
    group.Insert(view);
    group.ChangeBounds(TRect(0, 0, 60, 30));
    EXPECT_EQ(view->GetBounds(), c.Expected) << int(c.Mode);
  }
}

TEST(ViewGrowTest, AShrinkingOwnerCutsAViewThatKeepsItsSize) {
  struct Case {
    uint8_t Mode;
    TRect Expected;  // bounds of (5,2)-(35,18) after the owner goes from 40x20 to 20x10
  } cases[] = {
      {0, {5, 2, 35, 18}},  // kept whole, drawn cut
      {gfGrowHiX | gfGrowHiY, {5, 2, 15, 8}},
      {gfGrowAll | gfGrowRel, {3, 1, 18, 9}},
  };
  for (const Case& c : cases) {
    TGroup group(TRect(0, 0, 40, 20));
    auto* view = new TView(TRect(5, 2, 35, 18));
    view->GrowMode = c.Mode;
    group.Insert(view);
    group.ChangeBounds(TRect(0, 0, 20, 10));
    EXPECT_EQ(view->GetBounds(), c.Expected) << int(c.Mode);
  }
}

TEST(ViewShadowTest, ShadowDarkensTheCellsRightAndBelow) {
  TGroup group(TRect(0, 0, 10, 6));
  auto* view = new TView(TRect(1, 1, 5, 3));
  view->State |= sfShadow;
  group.Insert(view);
  TScreenBuffer buffer(10, 6);
  buffer.Fill({U'.', 0x1F});
  RenderView(group, buffer);
  std::string shade;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      shade += buffer.At(x, y).Attr == TView::ShadowAttr ? 's'
               : buffer.At(x, y).Ch == ' '               ? 'v'
                                                         : '.';
    }
    shade += '\n';
  }
  EXPECT_EQ(shade,
            "..........\n"
            ".vvvv.....\n"
            ".vvvvss...\n"
            "...ssss...\n"
            "..........\n"
            "..........\n");
}

TEST(ViewExposedTest, CoveredViewsAreNotExposed) {
  TGroup group(TRect(0, 0, 20, 10));
  group.State |= sfExposed;
  auto* back = new TView(TRect(0, 0, 5, 5));
  auto* front = new TView(TRect(0, 0, 10, 10));
  group.Insert(back);
  group.Insert(front);
  EXPECT_FALSE(back->Exposed());
  EXPECT_TRUE(front->Exposed());
  front->MoveTo(3, 0);
  EXPECT_TRUE(back->Exposed());
  EXPECT_TRUE(back->PointExposed({2, 2}));
  EXPECT_FALSE(back->PointExposed({3, 2}));
  front->Hide();
  EXPECT_TRUE(back->PointExposed({3, 2}));
}

TEST(ViewStoreTest, GroupsComeBackWithOrderCurrentAndLinks) {
  ASSERT_TRUE(RegisterViews());
  TGroup group(TRect(1, 2, 30, 12));
  group.HelpCtx = 77;
  for (int i = 0; i < 3; ++i) {
    auto* v = new TView(TRect(i, i, i + 4, i + 2));
    v->Options |= ofSelectable;
    v->HelpCtx = static_cast<uint16_t>(100 + i);
    v->GrowMode = gfGrowHiX;
    group.Insert(v);
  }
  group.At(1)->Select();
  TMemoryStream stream;
  stream.Put(&group);
  ASSERT_EQ(stream.Status, stOk);
  stream.Seek(0);
  std::unique_ptr<TStreamable> loaded(stream.Get());
  auto* copy = dynamic_cast<TGroup*>(loaded.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetBounds(), group.GetBounds());
  EXPECT_EQ(copy->HelpCtx, 77);
  ASSERT_EQ(copy->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->At(i)->GetBounds(), group.At(i)->GetBounds());
    EXPECT_EQ(copy->At(i)->HelpCtx, group.At(i)->HelpCtx);
    EXPECT_EQ(copy->At(i)->State, group.At(i)->State);
    EXPECT_EQ(copy->At(i)->Options, group.At(i)->Options);
    EXPECT_EQ(copy->At(i)->GrowMode, gfGrowHiX);
  }
  EXPECT_EQ(copy->IndexOf(copy->Current), 1);
}

}  // namespace
