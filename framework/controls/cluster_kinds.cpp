// Markers and presses of check boxes and radio buttons.
#include "framework/controls/cluster_kinds.h"

namespace {

constexpr char32_t kCheckMarker[2] = {U' ', U'X'};
constexpr char32_t kRadioMarker[2] = {U' ', U'\u2022'};  // •

}  // namespace

void TCheckBoxes::Draw() { DrawBox(" [ ] ", kCheckMarker); }

// Value has 16 bits, so items from 16 on never show marked and Press ignores them.
bool TCheckBoxes::Mark(int item) { return item >= 0 && item < 16 && (Value & (1u << item)) != 0; }

void TCheckBoxes::Press(int item) {
  if (item >= 0 && item < 16) {
    // Exclusive or flips just this item's bit: item 3 turns 0 into 0x0008 and back.
    Value = static_cast<uint16_t>(Value ^ (1u << item));
  }
}

void TRadioButtons::Draw() { DrawBox(" ( ) ", kRadioMarker); }

bool TRadioButtons::Mark(int item) { return item == Value; }

void TRadioButtons::Press(int item) { Value = static_cast<uint16_t>(item); }

void TRadioButtons::MovedTo(int item) { Value = static_cast<uint16_t>(item); }

void TRadioButtons::SetData(const void* rec) {
  TCluster::SetData(rec);
  // A Value beyond the last item marks nothing and leaves Sel where it was.
  if (Value < ItemCount()) {
    Sel = Value;
  }
}
