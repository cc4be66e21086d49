// The palette tables: the classic look of blue windows on a gray-patterned blue desktop, light
// gray menus with red shortcuts and gray dialogs with green buttons. Entries 64 and 65, after the
// classic 63, mark search matches and draw context lines dimmed in result windows.
#include "framework/app/app_palettes.h"

namespace {

const TPalette kAppPalettes[] = {
    // apColor
    TPalette("\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
             "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
             "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
             "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00"
             "\x30\x17",
             65),
    // apBlackWhite
    TPalette("\x70\x70\x78\x7F\x07\x07\x0F\x07\x0F\x07\x70\x70\x07\x70\x0F"
             "\x07\x0F\x07\x70\x70\x07\x70\x0F\x70\x7F\x7F\x70\x07\x70\x07\x0F"
             "\x70\x7F\x7F\x70\x07\x70\x70\x7F\x7F\x07\x0F\x0F\x78\x0F\x78\x07"
             "\x0F\x0F\x0F\x70\x0F\x07\x70\x70\x70\x07\x70\x0F\x07\x07\x08\x00"
             "\x0F\x08",
             65),
    // apMonochrome
    TPalette("\x70\x07\x07\x0F\x70\x70\x70\x07\x0F\x07\x70\x70\x07\x70\x00"
             "\x07\x0F\x07\x70\x70\x07\x70\x00\x70\x70\x70\x07\x07\x70\x07\x00"
             "\x70\x70\x70\x07\x07\x70\x70\x70\x0F\x07\x07\x0F\x70\x0F\x70\x07"
             "\x0F\x0F\x07\x70\x07\x07\x70\x07\x07\x07\x70\x0F\x07\x07\x08\x00"
             "\x0F\x07",
             65),
};

int PaletteIndex(int appPalette) {
  return appPalette >= apColor && appPalette <= apMonochrome ? appPalette : apColor;
}

TPalette CurrentPalettes[] = {kAppPalettes[0], kAppPalettes[1], kAppPalettes[2]};

}  // namespace

const TPalette& DefaultAppPalette(int appPalette) { return kAppPalettes[PaletteIndex(appPalette)]; }

TPalette& AppPaletteFor(int appPalette) { return CurrentPalettes[PaletteIndex(appPalette)]; }

void ResetAppPalettes() {
  for (int i = apColor; i <= apMonochrome; ++i) {
    CurrentPalettes[i] = kAppPalettes[i];
  }
}
