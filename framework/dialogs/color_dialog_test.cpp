// Tests of the colour dialog without an application: the palette record in and out, the sample
// following the focused item, selectors changing the dialog's copy at once (and nothing else),
// and the monochrome selector in place of the colour ones.
#include "framework/dialogs/color_dialog.h"

#include <gtest/gtest.h>

#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"

namespace {

std::vector<TColorGroup> Groups() {
  return {{"Desktop", {{"Color", 1}}}, {"Menus", {{"Normal", 2}, {"Disabled", 3}}}};
}

TColorPaletteRecord Record() {
  TPalette palette(std::string("\x71\x70\x78\x74", 4));
  return ColorPaletteRecord(palette);
}

void Press(TView& view, uint16_t key) {
  TEvent event = TEvent::Key(key);
  view.HandleEvent(event);
}

TEST(ColorDialogTest, LayoutAndFocusAreTheClassicOnes) {
  TColorDialog dialog(Groups());
  EXPECT_EQ(dialog.Size, (TPoint{61, 18}));
  EXPECT_EQ(dialog.Title, "Colors");
  EXPECT_EQ(dialog.Current, dialog.Groups);
  EXPECT_EQ(dialog.ForSel->GetBounds(), TRect(45, 3, 57, 7));
  EXPECT_EQ(dialog.BakSel->GetBounds(), TRect(45, 9, 57, 11));
  EXPECT_EQ(dialog.Display->GetBounds(), TRect(44, 12, 58, 14));
  EXPECT_FALSE(dialog.MonoSel->GetState(sfVisible));
  EXPECT_EQ(dialog.DataSize(), 256u);
}

TEST(ColorDialogTest, SelectorsEditTheFocusedEntryOfTheDialogsCopy) {
  TColorDialog dialog(Groups());
  TColorPaletteRecord rec = Record();
  dialog.SetData(rec.data());
  ASSERT_EQ(dialog.Display->Color, &dialog.Pal[1]);
  EXPECT_EQ(dialog.ForSel->Color, 0x1);
  EXPECT_EQ(dialog.BakSel->Color, 0x7);

  Press(*dialog.ForSel, kbRight);  // foreground 1 -> 2
  Press(*dialog.BakSel, kbUp);     // background 7 -> 3, one row up
  EXPECT_EQ(dialog.Pal[1], 0x32);
  EXPECT_EQ(rec[1], 0x71);  // the caller's record is untouched until it asks

  dialog.Groups->FocusItem(1);  // "Menus": the item list follows, the sample shows entry 2
  EXPECT_EQ(dialog.Display->Color, &dialog.Pal[2]);
  EXPECT_EQ(dialog.ForSel->Color, 0x0);
  EXPECT_EQ(dialog.BakSel->Color, 0x7);

  TColorPaletteRecord out{};
  dialog.GetData(out.data());
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 0x32);
  EXPECT_EQ(out[2], 0x70);

  TPalette palette(std::string("\x00\x00", 2));
  ApplyColorPaletteRecord(out, palette);
  EXPECT_EQ(palette, TPalette(std::string("\x32\x70", 2)));
}

TEST(ColorDialogTest, MonochromeDisplaysGetTheMonoSelector) {
  TColorDialog::Monochrome = true;
  TColorDialog dialog(Groups());
  TColorPaletteRecord rec = Record();
  dialog.SetData(rec.data());
  TColorDialog::Monochrome = false;
  EXPECT_TRUE(dialog.MonoSel->GetState(sfVisible));
  EXPECT_TRUE(dialog.MonoLabel->GetState(sfVisible));
  EXPECT_FALSE(dialog.ForSel->GetState(sfVisible));
  EXPECT_FALSE(dialog.BakSel->GetState(sfVisible));
  dialog.MonoSel->Press(3);  // inverse
  EXPECT_EQ(dialog.Pal[1], 0x70);
}

}  // namespace
