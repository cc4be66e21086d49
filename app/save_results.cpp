// SaveResultsAs and the safe write underneath it.
#include "app/save_results.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <typeinfo>
#include <vector>

#include "app/line_collection.h"
#include "app/result_viewer.h"
#include "app/result_window.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/format.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "support/path_utils.h"

namespace {

constexpr uint16_t kOverwriteQuestion = mfConfirmation | mfYesNoCancel;  // 0B03h

// Writes all of BYTES to FD; false (errno set) when that was not possible.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than it was given, so the loop moves on by what was written and
    // tries the rest.
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      // A signal came before anything was written; the same range is tried again.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The mode a new file gets: that of the file it replaces, else what the umask leaves of 0666.
mode_t ModeFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    // The mask keeps the permission, set-id and sticky bits and drops the file type that st_mode
    // also holds.
    return existing.st_mode & 07777;
  }
  // The umask can only be read by setting it, so the next call puts it back. A umask of 022 gives
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

TResultWindow* FocusedResultWindow() {
  if (TProgram::DeskTop == nullptr) {
    return nullptr;
  }
  TView* current = TProgram::DeskTop->Current;
  if (current == nullptr) {
    return nullptr;
  }
  const TView& view = *current;
  // This matches the exact class, not classes derived from it, and makes the static_cast below
  // valid. The caller may use Interior without a test of its own.
  if (typeid(view) != typeid(TResultWindow)) {
    return nullptr;
  }
  auto* window = static_cast<TResultWindow*>(current);
  return window->Interior != nullptr ? window : nullptr;
}

}  // namespace

// Writes to a temporary file in the target's own directory, so that the rename stays within one
// file system and swaps the whole file in one step. Until then a file already at PATH keeps its
// contents, and on failure the temporary file is removed and errno tells why.
bool WriteResultLines(const TLineCollection& lines, const std::string& path) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return false;
  }
  // mkstemp creates the file readable and writable by its owner alone, so the wanted mode has to
  // be set here.
  bool ok = ::fchmod(fd, ModeFor(path)) == 0;
  std::vector<char> buffer;
  buffer.reserve(256 * 1024);
  for (int i = 0; ok && i < lines.Count(); ++i) {
    const std::string_view line = lines.LineAt(i);
    buffer.insert(buffer.end(), line.begin(), line.end());
    buffer.push_back('\r');
    buffer.push_back('\n');
    // The flush comes 16 KiB before the reserved size, so lines shorter than that are added
    // without the buffer growing.
    if (buffer.size() >= 240 * 1024) {
      ok = WriteAll(fd, buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  // Writes what the loop left over. With no lines the size is 0, WriteAll succeeds at once and an
  // empty file results.
  ok = ok && WriteAll(fd, buffer.data(), buffer.size());
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  const int saved = errno;
  // close stands first in the expression so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    const int failure = errno != 0 ? errno : saved;
    ::unlink(temporary.c_str());
    errno = failure;
  }
  return ok;
}

void SaveResultsAs(TResourceFile& resource) {
  TStreamable* stored = resource.Get("SaveAsDialog");
  auto* dialog = dynamic_cast<TFileDialog*>(stored);
  if (dialog == nullptr) {
    delete stored;
    return;
  }
  // Checked before the dialog opens, so the user is not asked for a name when there is nothing to
  // save.
  if (FocusedResultWindow() == nullptr) {
    delete dialog;
    return;
  }
  if (TProgram::Application->ValidView(dialog) == nullptr) {
    return;
  }
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  if (ended != cmCancel) {
    const std::string name = dialog->GetFileName();
    const bool go =
        !FileExists(name) || MessageBox(FormatStr("File %s already exists ! Overwrite ?", {name}),
                                        kOverwriteQuestion) == cmYes;
    // The window is looked up again after the dialogs, so no pointer to it is held while they run.
    TResultWindow* window = FocusedResultWindow();
    if (go && window != nullptr && !WriteResultLines(*window->Interior->Lines, name)) {
      MessageBox(FormatStr("Could not create %s !", {name}), mfError | mfOKButton);
    }
  }
  delete dialog;
}
