// TColorDialog, the framework's colour dialog: a list of groups, the list of the focused group's
// items (each one entry of the application palette), foreground and background selectors (or the
// monochrome selector on a display without colours), a sample text, OK and Cancel. Its data is a
// palette record; every change is made to the dialog's own copy at once (and shown in the
// sample), so the caller takes the new palette with GetData only when the dialog ended with OK.
// The small views are in color_selector.h, the lists and the group data in color_lists.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/dialogs/color_lists.h"
#include "framework/dialogs/color_selector.h"
#include "framework/dialogs/dialog.h"

class TLabel;

// The data record: the number of palette entries (one byte), then entries 1 to 255 (those past
// the number are zero).
inline constexpr std::size_t ColorPaletteRecordSize = 256;
using TColorPaletteRecord = std::array<uint8_t, ColorPaletteRecordSize>;

class TColorDialog : public TDialog {
 public:
  explicit TColorDialog(std::vector<TColorGroup> aGroups);
  explicit TColorDialog(TStream& s);

  // Stored form: TDialog's, then the links to the display, the group list, the two colour
  // selectors with their labels and the monochrome selector with its label (subview indices),
  // then GroupIndex (8 bits).
  void Store(TStream& s) const override;

  std::size_t DataSize() override { return ColorPaletteRecordSize; }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  void HandleEvent(TEvent& event) override;

  // Shows the monochrome selector instead of the colour selectors.
  void ShowMonoSelector(bool mono);

  // Set by the application when the display has no colours: dialogs made or given data from then
  // on show the monochrome selector.
  static bool Monochrome;

  TColorPaletteRecord Pal{};
  TColorDisplay* Display = nullptr;
  TColorGroupList* Groups = nullptr;
  TLabel* ForLabel = nullptr;
  TColorSelector* ForSel = nullptr;
  TLabel* BakLabel = nullptr;
  TColorSelector* BakSel = nullptr;
  TLabel* MonoLabel = nullptr;
  TMonoSelector* MonoSel = nullptr;
  uint8_t GroupIndex = 0;

 private:
  // Points the sample at the focused group's focused item, in this dialog's palette copy.
  void ShowFocusedItem();
};

// A TColorPaletteRecord holding PALETTE's entries (at most 255).
TColorPaletteRecord ColorPaletteRecord(const TPalette& palette);
// PALETTE with as many of its entries as it holds taken from REC.
void ApplyColorPaletteRecord(const TColorPaletteRecord& rec, TPalette& palette);
