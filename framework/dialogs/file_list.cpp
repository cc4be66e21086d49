// The file dialog's input line, list and information pane; see file_list.h. Names from the disk
// reach the screen only through the draw buffer, whose text decoding shows control bytes and
// bytes that are not UTF-8 as visible glyphs.
#include "framework/dialogs/file_list.h"

#include <cstdio>
#include <ctime>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Into the dialog's palette: the information pane.
const TPalette kInfoPanePalette("\x1E", 1);

// Indexed by tm_mon, which runs from 0 to 11; the names stay English whatever the locale.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// TEXT cut or padded with blanks to WIDTH cells.
std::string FitCells(std::string_view text, int width) {
  // WIDTH must be 0 or more, since the padding count is converted to an unsigned type. Cells are
  // counted, not bytes.
  std::string result;
  int cells = 0;
  while (!text.empty()) {
    const TDecodedChar c = DecodeChar(text);
    // A character that would cross the edge is left out whole and its room padded: two
    // double-width characters in 3 cells give the first one and a blank.
    if (cells + c.Width > width) {
      break;
    }
    result.append(text.substr(0, c.Bytes));
    cells += c.Width;
    text.remove_prefix(c.Bytes);
  }
  return result + std::string(static_cast<std::size_t>(width - cells), ' ');
}

}  // namespace

TFileInputLine::TFileInputLine(const TRect& bounds, std::size_t aMaxLen)
    : TInputLine(bounds, aMaxLen) {
  EventMask |= evBroadcast;
}

// The mask is set here as well as in the other constructor, so that a line read from a stream also
// receives cmFileFocused.
TFileInputLine::TFileInputLine(TStream& s) : TInputLine(s) { EventMask |= evBroadcast; }

void TFileInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  // While the line is selected the user may be typing in it, so a change of focus in the list must
  // not overwrite the text.
  if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
      !GetState(sfSelected) && event.Message.InfoPtr != nullptr) {
    const auto* rec = static_cast<const TSearchRec*>(event.Message.InfoPtr);
    std::string text = rec->Name;
    if (rec->IsDirectory()) {
      const auto* dialog = dynamic_cast<const TFileDialog*>(Owner);
      text += "/";
      text += dialog != nullptr ? NameOfPath(dialog->WildCard) : std::string("*");
    }
    SetText(text);
    DrawView();
  }
}

TFileList::TFileList(const TRect& bounds, TScrollBar* aScrollBar)
    : TListBox(bounds, 2, aScrollBar) {
  EventMask |= evBroadcast;
}

TFileList::TFileList(TStream& s) : TListBox(s) {
  EventMask |= evBroadcast;
  // Every entry is taken for a file record; a stored form holding another collection is damage.
  if (List != nullptr && dynamic_cast<TFileCollection*>(List) == nullptr) {
    // Files() casts List without a check, so a collection of another type must never stay in
    // place.
    NewList(nullptr);
  }
}

// The list owns its collection. The pointer is cleared so that the base destructors do not see a
// freed object.
TFileList::~TFileList() {
  delete List;
  List = nullptr;
}

// The base class moves the focus first, so receivers of the broadcast find Focused up to date. The
// range check covers an empty list, where item 0 has no record. The record still belongs to the
// collection, and receivers copy what they want to keep.
void TFileList::FocusItem(int item) {
  TListBox::FocusItem(item);
  if (Files() != nullptr && item >= 0 && item < Files()->Count()) {
    Message(Owner, evBroadcast, cmFileFocused, Files()->Rec(item));
  }
}

std::string TFileList::GetText(int item, int /*maxLen*/) {
  const TSearchRec* rec = Files() != nullptr ? Files()->Rec(item) : nullptr;
  if (rec == nullptr) {
    return {};
  }
  return rec->IsDirectory() ? rec->Name + "/" : rec->Name;
}

void TFileList::SelectItem(int item) {
  // Focusing comes before queuing: the broadcast puts the entry's name into the unselected input
  // line, and the dialog finds it there when cmFileOpen arrives.
  FocusItem(item);
  TEvent open = TEvent::Command(cmFileOpen);
  PutEvent(open);
}

void TFileList::HandleEvent(TEvent& event) {
  // A double click is the list viewer's own: it focuses the entry and selects it, once.
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter) {
    SelectItem(Focused);
    // Clearing the event keeps the same Enter from being handled again by another view.
    ClearEvent(event);
    return;
  }
  TListBox::HandleEvent(event);
}

void TFileList::ReadDirectory(const std::string& dir, std::string_view mask) {
  // ReadFileEntries has to return a collection even when nothing matches, because Files() is
  // dereferenced right after. The old records are no longer to be used from here on.
  NewList(ReadFileEntries(dir, mask));
  if (Files()->Count() > 0) {
    FocusItem(0);
  } else {
    // With no entry to focus, a record with an empty name is sent so that the pane goes blank and
    // an unselected line is emptied. A null pointer would not do, as both receivers ignore it.
    static TSearchRec empty;
    Message(Owner, evBroadcast, cmFileFocused, &empty);
  }
  DrawView();
}

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

TFileInfoPane::TFileInfoPane(TStream& s) : TView(s) { EventMask |= evBroadcast; }

const TPalette& TFileInfoPane::GetPalette() const { return kInfoPanePalette; }

void TFileInfoPane::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
      event.Message.InfoPtr != nullptr) {
    // The record is copied whole because Draw may run after ReadDirectory has replaced the
    // collection it came from.
    FileBlock = *static_cast<const TSearchRec*>(event.Message.InfoPtr);
    DrawView();
  }
}

std::string FileInfoText(const TSearchRec& rec, int width) {
  if (rec.Name.empty()) {
    return FitCells("", width);
  }
  std::string tail;
  if (!rec.IsDirectory()) {
    tail = std::to_string(rec.Size);
  }
  const std::time_t time = static_cast<std::time_t>(rec.Time);
  std::tm local{};
  // A time of 0 counts as unknown and leaves the date out.
  if (rec.Time != 0 && localtime_r(&time, &local) != nullptr) {
    // Midnight and noon both show as 12: hour 0 gives 12am, 12 gives 12pm and 13 gives 1pm.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "  %s %2d, %4d  %2d:%02d%s", kMonths[local.tm_mon],
                  local.tm_mday, local.tm_year + 1900, hour12, local.tm_min,
                  local.tm_hour < 12 ? "am" : "pm");
    tail += stamp;
  }
  const int tailCells = TextWidth(tail);
  // One cell is kept for the blank before the tail. With a width of 45, a five-digit size and a
  // 23-cell stamp, the name gets 45 - 28 - 1 = 16 cells. If not even one cell is left, the tail is
  // dropped and the name takes the full width.
  const int nameCells = width - tailCells - 1;
  if (nameCells < 1) {
    return FitCells(rec.Name, width);
  }
  return FitCells(rec.Name, nameCells) + " " + tail;
}

void TFileInfoPane::Draw() {
  const auto* dialog = dynamic_cast<const TFileDialog*>(Owner);
  const uint8_t color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  if (dialog != nullptr) {
    b.MoveStr(1, dialog->Directory + NameOfPath(dialog->WildCard), color, Size.X - 1);
  }
  WriteLine(0, 0, Size.X, 1, b);
  for (int y = 1; y < Size.Y; ++y) {
    // The buffer is reused for every row, so it is blanked first; otherwise the previous row's
    // text would show again on rows below the second.
    b.MoveChar(0, ' ', color, Size.X);
    if (y == 1) {
      b.MoveStr(1, FileInfoText(FileBlock, Size.X - 2), color, Size.X - 2);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}
