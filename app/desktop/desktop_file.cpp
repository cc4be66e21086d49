// The desktop file's save and restore.
#include "app/desktop/desktop_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "app/desktop/screen_settings.h"
#include "framework/app/app_palettes.h"
#include "framework/app/low_memory.h"
#include "framework/app/program.h"
#include "framework/controls/history_store.h"
#include "framework/core/commands.h"
#include "framework/core/format.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/memory_stream.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/desktop.h"
#include "platform/named_file.h"
#include "platform/program_path.h"
#include "platform/replacement_file.h"
#include "support/hint_status_line.h"
#include "support/message_table.h"
#include "support/path_utils.h"

namespace {

// Keys of the message table.
constexpr uint16_t kWritingMessage = 24;
constexpr uint16_t kReadingMessage = 25;
constexpr uint16_t kCreateFailure = 26;
constexpr uint16_t kReadFailure = 27;
constexpr uint16_t kOpenFailure = 28;

constexpr uint16_t kErrorBox = mfError | mfOKButton;

std::string StoredMessage(const TMessageTable* messages, uint16_t key) {
  return messages != nullptr ? messages->Get(key) : std::string();
}

void ShowStatusMessage(const TMessageTable* messages, TView*& statusMessage, uint16_t key) {
  TProgram* app = TProgram::Application;
  if (app == nullptr) {
    return;
  }
  statusMessage = new TStatusMessage(FormatStr(StoredMessage(messages, key), {std::string()}));
  app->Insert(statusMessage);
  // The work that follows does not return to the event loop, so the message is shown now.
  app->Render();
}

void HideStatusMessage(TView*& statusMessage) {
  delete statusMessage;
  statusMessage = nullptr;
}

void CloseEveryWindow() {
  if (TProgram::DeskTop != nullptr) {
    TProgram::DeskTop->ForEach([](TView* v) { Message(v, evCommand, cmClose, nullptr); });
  }
}

}  // namespace

std::string DesktopFileNameFor(std::string_view programPath) {
  std::string name = NameOf(programPath);
  return (name.empty() ? std::string("keldor") : name) + ".dsk";
}

std::string DesktopFileName() { return DesktopFileNameFor(OwnProgramPath(nullptr)); }

void StoreDesktop(TStream& s) {
  StoreHistory(s);
  const std::string& palette = AppPaletteFor(TProgram::AppPalette).Bytes();
  const std::size_t length = std::min<std::size_t>(palette.size(), 255);
  s.WriteU8(static_cast<uint8_t>(length));
  s.Write(palette.data(), length);
  const TMouseSettings& mouse = MouseSettings();
  s.WriteU16(static_cast<uint16_t>(std::clamp(mouse.DoubleDelay, 0, 0xFFFF)));
  s.WriteU8(mouse.ReverseButtons ? 1 : 0);
  s.WriteU8(AllLinesMode() ? 1 : 0);
  // The window types have no stored form, so the section is just its end.
  s.Put(nullptr);
}

bool RestoreDesktop(TStream& s) {
  if (TProgram::DeskTop != nullptr && !TProgram::DeskTop->Valid(cmClose)) {
    return true;
  }
  const bool historySound = LoadHistory(s);

  const uint8_t length = s.ReadU8();
  std::string stored(length, '\0');
  s.Read(stored.data(), stored.size());
  if (length > 0) {
    TPalette& palette = AppPaletteFor(TProgram::AppPalette);
    const std::size_t count = std::min<std::size_t>(length, palette.Size());
    for (std::size_t i = 1; i <= count; ++i) {
      palette.Set(i, static_cast<uint8_t>(stored[i - 1]));
    }
  }

  TMouseSettings& mouse = MouseSettings();
  mouse.DoubleDelay = s.ReadU16();
  mouse.ReverseButtons = s.ReadU8() != 0;

  const bool allLines = s.ReadU8() != 0;
  if (allLines != AllLinesMode()) {
    ToggleLines();
  }

  CloseEveryWindow();

  // No window type has a stored form, so a section of this program holds nothing but its end.
  // Anything else is damage: building it would run the stored forms of every registered type
  // on outside bytes for no window at all, and some of them act as they are read (a stored
  // mouse dialog sets the double-click delay).
  const uint16_t firstType = s.ReadU16();
  if (s.Status == stOk && firstType != 0) {
    s.Error(stReadError, firstType);
  }
  return historySound;
}

void SaveDesktopFile(const TMessageTable* messages, TView*& statusMessage) {
  const std::string name = DesktopFileName();
  const std::string failure = FormatStr(StoredMessage(messages, kCreateFailure), {name});
  TReplacementFile file(name);
  if (!file.Ok()) {
    MessageBox(failure, kErrorBox);
    return;
  }
  bool written = false;
  {
    TDosStream s(file.TemporaryPath(), stCreate);
    if (LowMemory()) {
      // Nothing is written, and the old file stays as it was.
      return;
    }
    if (s.Status == stOk) {
      ShowStatusMessage(messages, statusMessage, kWritingMessage);
      StoreDesktop(s);
      HideStatusMessage(statusMessage);
      written = s.Status == stOk;
    }
  }
  // The temporary file is gone before the box is up: the user may end keldor from there.
  if (!written) {
    file.Discard();
  }
  if (!written || !file.Commit()) {
    MessageBox(failure, kErrorBox);
  }
}

namespace {

// Reads the desktop file into memory first: it is opened without blocking and taken only when it
// is a regular file, under the link rule of platform/named_file.h.
void LoadDesktop(const TMessageTable* messages, TView*& statusMessage, bool quietWhenAbsent) {
  TProgram* app = TProgram::Application;
  std::string bytes;
  const TOpenOutcome outcome = ReadRegularFile(DesktopFileName(), bytes);
  if (LowMemory()) {
    if (app != nullptr) {
      app->OutOfMemory();
    }
    return;
  }
  if (outcome == TOpenOutcome::Absent && quietWhenAbsent) {
    return;
  }
  if (outcome == TOpenOutcome::NotRegularFile ||
      (outcome == TOpenOutcome::Failed && (errno == EFBIG || errno == EIO))) {
    MessageBox(StoredMessage(messages, kReadFailure), kErrorBox);
    return;
  }
  if (outcome != TOpenOutcome::Opened) {
    MessageBox(StoredMessage(messages, kOpenFailure), kErrorBox);
    return;
  }
  TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ShowStatusMessage(messages, statusMessage, kReadingMessage);
  const bool sound = RestoreDesktop(s);
  HideStatusMessage(statusMessage);
  if (s.Status != stOk || !sound) {
    MessageBox(StoredMessage(messages, kReadFailure), kErrorBox);
  }
  if (app != nullptr) {
    app->Redraw();
  }
}

}  // namespace

void LoadDesktopFile(const TMessageTable* messages, TView*& statusMessage) {
  LoadDesktop(messages, statusMessage, false);
}

void LoadDesktopFileIfPresent(const TMessageTable* messages, TView*& statusMessage) {
  LoadDesktop(messages, statusMessage, true);
}
