// The message box: building the dialog for an option word, sizing it to its text, running it.
#include "framework/dialogs/message_box.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/button.h"
#include "framework/controls/static_text.h"
#include "framework/controls/text_layout.h"
#include "framework/core/commands.h"
#include "framework/dialogs/dialog.h"
#include "framework/views/group.h"

namespace {

const char* const kTitles[4] = {"Warning", "Error", "Information", "Confirm"};

struct TMessageButton {
  uint16_t Option;
  const char* Title;
  uint16_t Command;
};
const TMessageButton kButtons[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;
constexpr int kMinWidth = 40;
constexpr int kMinHeight = 9;
// Columns and rows of the box that the text may not use: 3 left, 2 right; 2 above, 3 below
// (the buttons' rows).
constexpr int kTextMarginX = 5;
constexpr int kTextMarginY = 5;

// TEXT with a Ctrl-C at the start of every line, so that each line is centred.
std::string Centred(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (lineStart && c != '\x03') {
      out += '\x03';
    }
    out += c;
    lineStart = c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'));
  }
  return out;
}

int ButtonCount(uint16_t options) {
  int n = 0;
  for (const TMessageButton& b : kButtons) {
    n += (options & b.Option) != 0 ? 1 : 0;
  }
  return n;
}

}  // namespace

TGroup*& MessageBoxOwner() {
  static TGroup* owner = nullptr;
  return owner;
}

uint16_t MessageBoxRect(const TRect& r, std::string_view text, uint16_t options) {
  TGroup* owner = MessageBoxOwner();
  if (owner == nullptr) {
    return cmCancel;
  }
  auto dialog = std::make_unique<TDialog>(r, kTitles[options & 0x3]);
  dialog->Insert(
      new TStaticText(TRect(3, 2, dialog->Size.X - 2, dialog->Size.Y - 3), Centred(text)));
  std::vector<TButton*> buttons;
  int x = -kButtonGap;
  for (const TMessageButton& b : kButtons) {
    if ((options & b.Option) != 0) {
      buttons.push_back(new TButton(TRect(0, 0, kButtonWidth, 2), b.Title, b.Command, bfNormal));
      x += kButtonWidth + kButtonGap;
    }
  }
  x = (dialog->Size.X - x) / 2;
  for (TButton* b : buttons) {
    dialog->Insert(b);
    b->MoveTo(x, dialog->Size.Y - 3);
    x += b->Size.X + kButtonGap;
  }
  dialog->SelectNext(false);
  uint16_t result = owner->ExecView(dialog.get());
  return result;
}

uint16_t MessageBox(std::string_view text, uint16_t options) {
  TGroup* owner = MessageBoxOwner();
  if (owner == nullptr) {
    return cmCancel;
  }
  const int maxWidth = std::max(kMinWidth, owner->Size.X);
  const int maxHeight = std::max(kMinHeight, owner->Size.Y);
  const int buttons = ButtonCount(options);
  int width = std::max(kMinWidth, buttons * (kButtonWidth + kButtonGap) + 4);
  width = std::min(width, maxWidth);
  std::string centred = Centred(text);
  // The narrowest box from the classic 40 columns up in which the text fits the four rows;
  // a text too long for that takes the widest box and as many rows as it needs.
  int rows = static_cast<int>(LayoutText(centred, width - kTextMarginX).size());
  while (rows > kMinHeight - kTextMarginY && width < maxWidth) {
    ++width;
    rows = static_cast<int>(LayoutText(centred, width - kTextMarginX).size());
  }
  int height = std::clamp(rows + kTextMarginY, kMinHeight, maxHeight);
  TRect r(0, 0, width, height);
  r.Move((owner->Size.X - width) / 2, (owner->Size.Y - height) / 2);
  return MessageBoxRect(r, text, options);
}

uint16_t MessageBox(std::string_view format, std::initializer_list<TFormatArg> params,
                    uint16_t options) {
  return MessageBox(FormatStr(format, params), options);
}

uint16_t MessageBoxRect(const TRect& r, std::string_view format,
                        std::initializer_list<TFormatArg> params, uint16_t options) {
  return MessageBoxRect(r, FormatStr(format, params), options);
}
