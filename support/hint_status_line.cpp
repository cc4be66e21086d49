// The hint status line's stored form and hint lookup, and the status message.
#include "support/hint_status_line.h"

#include "framework/app/program.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"

// Loads, stores and swaps the hint list that a status line owns, and answers hint lookups from it.
// The list is read after the base class's part, the same order in which Store writes them, and the
// two must change together.
THintStatusLine::THintStatusLine(TStream& s) : TStatusLine(s) {
  TStreamable* object = s.Get();
  HintList = dynamic_cast<TStringList*>(object);
  // A null object is valid and means no list; only a non-null object of another type is deleted
  // and reported.
  if (object != nullptr && HintList == nullptr) {
    delete object;
    s.Error(stReadError, 0);
  }
}

THintStatusLine::~THintStatusLine() { delete HintList; }

void THintStatusLine::Store(TStream& s) const {
  TStatusLine::Store(s);
  s.Put(HintList);
}

std::string THintStatusLine::Hint(uint16_t aHelpCtx) {
  // Calling an unset std::function would throw, so it is tested first.
  if (HintSource) {
    std::string hint = HintSource(aHelpCtx);
    if (!hint.empty()) {
      return hint;
    }
  }
  return HintList != nullptr ? HintList->Get(aHelpCtx) : std::string();
}

void THintStatusLine::SetHintList(TStringList* aList) {
  // Setting the list already held must not delete it, or HintList would dangle; the line is
  // redrawn either way.
  if (aList != HintList) {
    delete HintList;
    HintList = aList;
  }
  DrawView();
}

namespace {

TRect StatusLineBounds() {
  return TProgram::StatusLine != nullptr ? TProgram::StatusLine->GetBounds() : TRect();
}

const TPalette kStatusMessagePalette("\x02\x02", 2);

}  // namespace

TStatusMessage::TStatusMessage(std::string_view aText) : TStaticText(StatusLineBounds(), aText) {
  GrowMode = gfGrowAll;
}

const TPalette& TStatusMessage::GetPalette() const { return kStatusMessagePalette; }

bool RegisterHintStatusLine() {
  static const TStreamRegistration kHintTypes[] = {
      StreamRegistration<THintStatusLine>(otHintStatusLine, "THintStatusLine"),
  };
  return RegisterTypes(kHintTypes);
}
