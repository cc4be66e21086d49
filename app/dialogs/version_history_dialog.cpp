// TVersionHistoryDialog and its list box: the stored history lines read into the list.
#include "app/dialogs/version_history_dialog.h"

#include <memory>

#include "framework/controls/input_text.h"
#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"
#include "support/help_contexts.h"

namespace {

// The first MAXCHARS characters of TEXT, never cutting one in two.
std::string FirstChars(std::string_view text, int maxChars) {
  std::size_t end = 0;
  for (int i = 0; i < maxChars && end < text.size(); ++i) {
    end = NextCharPos(text, end);
  }
  return std::string(text.substr(0, end));
}

}  // namespace

TVersionEntry::TVersionEntry(std::string_view AText) : Text(FirstChars(AText, MaxTextChars)) {}

TVersionHistoryBox::~TVersionHistoryBox() {
  delete List;
  List = nullptr;
}

std::string TVersionHistoryBox::GetText(int item, int) {
  auto* entry = List != nullptr ? static_cast<TVersionEntry*>(List->At(item)) : nullptr;
  return entry != nullptr ? entry->Text : std::string();
}

void TVersionHistoryBox::Fill(const TStringList* history) {
  auto* list = new TCollection(10, 10);
  if (history != nullptr) {
    // Every key is tried: a gap in the numbering is not the end of the history.
    for (int key = FirstKey; key <= LastKey; ++key) {
      const std::string text = history->Get(static_cast<uint16_t>(key));
      if (!text.empty()) {
        list->Insert(new TVersionEntry(text));
      }
    }
  }
  NewList(list);
}

TVersionHistoryDialog* TVersionHistoryDialog::Create(TResourceFile& resource) {
  std::unique_ptr<TVersionHistoryDialog> dialog(
      TResourceDialog::Create<TVersionHistoryDialog>(resource, "HistoryList"));
  if (dialog == nullptr) {
    return nullptr;
  }
  dialog->ListBox = TResourceListBox::Create<TVersionHistoryBox>(*dialog, hcVersionList);
  if (dialog->ListBox == nullptr) {
    return nullptr;
  }
  std::unique_ptr<TStreamable> stored(resource.Get("History"));
  dialog->ListBox->Fill(dynamic_cast<TStringList*>(stored.get()));
  return dialog.release();
}

TVersionHistoryDialog::TVersionHistoryDialog(TStream& s) : TResourceDialog(s) {}
