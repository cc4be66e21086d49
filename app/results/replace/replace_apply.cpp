// The apply, the undo and the recovery over the journal and the safe file calls; see
// replace_apply.h. Every operation holds the journal's lock from start to end.
#include "app/results/replace/replace_apply.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

std::string CheckReason(const TFileRead& read) {
  switch (read.Check) {
    case TFileCheck::Ok:
      return std::string();
    case TFileCheck::Missing:
      return "it is gone";
    case TFileCheck::SymbolicLink:
      return "it became a symbolic link; keldor does not write through it";
    case TFileCheck::NotRegular:
      return "it is no regular file";
    case TFileCheck::SeveralLinks:
      return "it has several hard links; writing it would part them";
    case TFileCheck::ReadOnly:
      return "it is read-only";
    case TFileCheck::TooLarge:
      return "it is too large";
    case TFileCheck::Failed:
      break;
  }
  return std::string("it cannot be read: ") + std::strerror(read.Error);
}

std::string LinkReason(const TLinkTarget& link) {
  switch (link.Check) {
    case TLinkCheck::Followed:
      break;
    case TLinkCheck::Outside:
      return "it is a symbolic link to a file outside the searched tree; keldor does not write "
             "through it";
    case TLinkCheck::Foreign:
      return "it is a symbolic link of another user's; keldor does not follow it";
    case TLinkCheck::Broken:
      return "it is a symbolic link that leads to no regular file";
  }
  return std::string();
}

std::string WriteReason(const TFileWrite& write) {
  if (write.Outcome == TWriteOutcome::Changed) {
    return "it changed while the replace was written";
  }
  if (write.Error == ENOSPC || write.Error == EDQUOT || write.Error == EFBIG) {
    return std::string("the disk is full or the quota is used up (") + std::strerror(write.Error) +
           ")";
  }
  if (write.Error == EPERM) {
    return "its owner or mode cannot be kept";
  }
  return std::string("it cannot be written: ") + std::strerror(write.Error);
}

// The edits of FILE's chosen changes as offsets into BYTES; false with a reason when a chosen
// line is not what the search saw.
bool EditsFor(const TFileChanges& file, std::string_view bytes, std::vector<TFileEdit>& edits,
              std::size_t& changes, std::string& reason) {
  std::size_t start = 0;
  long number = 1;
  for (const TLineChange& change : file.Lines) {
    if (!change.Chosen) {
      continue;
    }
    while (number < change.Number && start <= bytes.size()) {
      const std::size_t end = bytes.find('\n', start);
      start = end == std::string_view::npos ? bytes.size() + 1 : end + 1;
      ++number;
    }
    if (start > bytes.size() || (start == bytes.size() && !change.Old.empty())) {
      reason = "it changed since the search: line " + std::to_string(change.Number) + " is gone";
      return false;
    }
    std::size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end;
    if (Content(bytes.substr(start, end - start)) != Content(change.Old)) {
      reason = "it changed since the search: line " + std::to_string(change.Number) + " differs";
      return false;
    }
    for (const TLineEdit& edit : change.Edits) {
      const std::size_t at = start + edit.Offset;
      edits.push_back(TFileEdit{at, std::string(bytes.substr(at, edit.Length)), edit.Text});
    }
    ++changes;
  }
  return true;
}

void SyncDirectories(const std::vector<std::string>& paths, const std::vector<char>& written) {
  std::set<std::string> directories;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (written[i]) {
      const std::size_t slash = paths[i].rfind('/');
      directories.insert(slash == std::string::npos ? "." : paths[i].substr(0, slash + 1) + ".");
    }
  }
  for (const std::string& directory : directories) {
    SyncDirectoryOf(directory);
  }
}

void Step(const TApplyOptions& options, TApplyStep step, std::size_t file = 0) {
  static std::mutex one_at_a_time;
  if (options.StepHook) {
    const std::lock_guard<std::mutex> hold(one_at_a_time);
    options.StepHook(step, file);
  }
}

// Runs JOB(0) .. JOB(COUNT - 1) on a few threads: a file's sync waits on the disk, and the
// disk takes several at once far faster than one after another. Each job touches only its own
// file and its own slots of the caller's arrays.
template <typename Job>
void ForEachFile(std::size_t count, const Job& job) {
  const std::size_t threads =
      std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      job(i);
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads then; the calling one works too
    }
  }
  work();
  for (std::thread& thread : pool) {
    thread.join();
  }
}

// What is to become of one journalled file when it is put back or written on.
enum class TTowards { Old, New };

// Puts each file of RECORD whose flag in WHICH is set into the state TOWARDS, when it is now in
// the other one; a file already there counts as done; anything else is left alone and named.
// DONE tells, per file, whether it ended in the state.
TReplaceReport Settle(const TJournalRecord& record, const std::vector<bool>& which,
                      TTowards towards, const TApplyOptions& options, std::vector<bool>& done,
                      bool& write_failed) {
  TReplaceReport report;
  report.Ok = true;
  report.JournalId = record.Id;
  std::vector<std::string> paths;
  for (const TJournalFile& file : record.Files) {
    paths.push_back(file.Path);
  }
  std::vector<TFileOutcome> outcomes(record.Files.size());
  std::vector<char> settled(record.Files.size(), 0);
  std::atomic<bool> failed{false};
  ForEachFile(record.Files.size(), [&](std::size_t i) {
    if (!which[i]) {
      return;
    }
    const TJournalFile& file = record.Files[i];
    TFileOutcome& outcome = outcomes[i];
    outcome.File = file.Path;
    outcome.Changes = file.Changes;
    const std::uint64_t want = towards == TTowards::Old ? file.OldHash : file.NewHash;
    const std::uint64_t from = towards == TTowards::Old ? file.NewHash : file.OldHash;
    std::string bytes;
    std::string content;
    const TFileRead read = ReadFileForReplace(file.Path, bytes, true);
    const std::uint64_t now = read.Check == TFileCheck::Ok ? ContentHash(bytes) : 0;
    if (read.Check != TFileCheck::Ok) {
      outcome.Reason = CheckReason(read);
    } else if (now == want) {
      outcome.Written = true;
    } else if (now != from) {
      outcome.Reason = "it changed since the replace; it is left alone";
    } else if (!(towards == TTowards::Old ? RevertFileEdits(bytes, file.Edits, content)
                                          : ApplyFileEdits(bytes, file.Edits, content)) ||
               ContentHash(content) != want) {
      outcome.Reason = "its journal does not fit it; it is left alone";
    } else {
      const TFileWrite write = ReplaceFileContent(file.Path, content, read.Identity, options.Sync);
      outcome.Written = write.Outcome == TWriteOutcome::Written;
      if (outcome.Written) {
        Step(options, TApplyStep::FileWritten, i);
      } else {
        outcome.Reason = WriteReason(write);
        failed = true;
      }
    }
    settled[i] = outcome.Written ? 1 : 0;
  });
  if (options.Sync) {
    SyncDirectories(paths, settled);
  }
  done.assign(settled.begin(), settled.end());
  write_failed = failed;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (which[i]) {
      report.Files.push_back(std::move(outcomes[i]));
    }
  }
  return report;
}

// A kill in the middle of a file's write leaves its temporary file beside it.
void RemoveLeftovers(const TJournalRecord& record) {
  std::vector<std::string> paths;
  for (const TJournalFile& file : record.Files) {
    paths.push_back(file.Path);
  }
  RemoveLeftoverTemporaries(paths);
}

}  // namespace

std::size_t TReplaceReport::WrittenFiles() const {
  std::size_t count = 0;
  for (const TFileOutcome& file : Files) {
    count += file.Written ? 1 : 0;
  }
  return count;
}

std::size_t TReplaceReport::WrittenChanges() const {
  std::size_t count = 0;
  for (const TFileOutcome& file : Files) {
    count += file.Written ? file.Changes : 0;
  }
  return count;
}

std::string TReplaceReport::Text(const char* verb) const {
  if (!Ok) {
    return Error;
  }
  const std::size_t files = WrittenFiles();
  std::string text = std::string(verb) + ": " + std::to_string(files) +
                     (files == 1 ? " file" : " files") + ", " + std::to_string(WrittenChanges()) +
                     (WrittenChanges() == 1 ? " change." : " changes.");
  const std::size_t skipped = Files.size() - files;
  if (skipped > 0) {
    text += "\nNot written: " + std::to_string(skipped) + (skipped == 1 ? " file:" : " files:");
    for (const TFileOutcome& file : Files) {
      if (!file.Written) {
        text += "\n  " + file.File + ": " + file.Reason;
      }
    }
  }
  if (!Error.empty()) {
    text += "\n" + Error;
  }
  return text;
}

TReplaceReport ApplyReplace(const TReplacePlan& plan, const TReplaceJournal& journal,
                            const TApplyOptions& options) {
  TReplaceReport report;
  TFileLock lock;
  if (!journal.Lock(lock, report.Error)) {
    return report;
  }
  if (!journal.UnfinishedIds().empty()) {
    report.Error =
        "An earlier replace did not finish; finish it or roll it back before the next one.";
    return report;
  }
  TJournalRecord record;
  record.Id = journal.NextId();
  record.Time = static_cast<std::int64_t>(std::time(nullptr));
  record.Description = plan.Description();
  // Files without a chosen change are not part of the apply at all, not even read.
  std::vector<const TFileChanges*> chosen;
  for (const TFileChanges& file : plan.Files()) {
    if (std::any_of(file.Lines.begin(), file.Lines.end(),
                    [](const TLineChange& change) { return change.Chosen; })) {
      chosen.push_back(&file);
    }
  }
  // Each file read and checked on its own thread into its own slots. Only the edits and the
  // checksums are kept, not the content: the writing reads each file again, so that an apply
  // holds no more than a file a thread however large the tree.
  std::vector<TFileOutcome> checked(chosen.size());
  std::vector<TJournalFile> entries(chosen.size());
  std::vector<TFileIdentity> read_identities(chosen.size());
  ForEachFile(chosen.size(), [&](std::size_t i) {
    const TFileChanges& file = *chosen[i];
    TFileOutcome& outcome = checked[i];
    outcome.File = file.File;
    std::string old_content;
    std::string path = file.Path;
    TFileRead read = ReadFileForReplace(path, old_content, true);
    if (read.Check == TFileCheck::SymbolicLink) {
      const TLinkTarget link = LinkTargetInside(path, plan.SearchedTree());
      if (link.Check != TLinkCheck::Followed) {
        outcome.Reason = LinkReason(link);
        return;
      }
      path = link.Target;
      read = ReadFileForReplace(path, old_content, true);
    }
    std::vector<TFileEdit> edits;
    if (read.Check != TFileCheck::Ok) {
      outcome.Reason = CheckReason(read);
    } else if (EditsFor(file, old_content, edits, outcome.Changes, outcome.Reason)) {
      std::string made;
      if (!ApplyFileEdits(old_content, edits, made)) {
        outcome.Reason = "its changes overlap";
        return;
      }
      TJournalFile& entry = entries[i];
      entry.Path = path;
      entry.OldHash = ContentHash(old_content);
      entry.NewHash = ContentHash(made);
      entry.Changes = outcome.Changes;
      entry.Edits = std::move(edits);
      read_identities[i] = read.Identity;
    }
  });
  std::vector<TFileIdentity> identities;
  std::vector<std::size_t> outcome_of;  // the report line of each journalled file
  // A link and the file it leads to, both in the result, are one file: written once.
  std::map<std::string, std::string> written_as;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (checked[i].Reason.empty()) {
      const auto [first, added] = written_as.try_emplace(entries[i].Path, checked[i].File);
      if (!added) {
        checked[i].Reason =
            "it is the same file as " + first->second + ", whose changes are written";
      }
    }
    if (checked[i].Reason.empty()) {
      record.Files.push_back(std::move(entries[i]));
      identities.push_back(read_identities[i]);
      outcome_of.push_back(report.Files.size());
    }
    report.Files.push_back(std::move(checked[i]));
  }
  report.Ok = true;
  if (record.Files.empty()) {
    return report;
  }
  if (!journal.Write(record, options.Sync, report.Error)) {
    report.Ok = false;
    report.Files.clear();
    return report;
  }
  report.JournalId = record.Id;
  Step(options, TApplyStep::JournalWritten);
  std::vector<char> written(record.Files.size(), 0);
  std::vector<std::string> paths;
  for (const TJournalFile& file : record.Files) {
    paths.push_back(file.Path);
  }
  ForEachFile(record.Files.size(), [&](std::size_t i) {
    TFileOutcome& outcome = report.Files[outcome_of[i]];
    const TJournalFile& file = record.Files[i];
    std::string old_content;
    std::string new_content;
    const TFileRead read = ReadFileForReplace(paths[i], old_content, true);
    if (read.Check != TFileCheck::Ok || !read.Identity.SameUnchanged(identities[i]) ||
        ContentHash(old_content) != file.OldHash ||
        !ApplyFileEdits(old_content, file.Edits, new_content)) {
      outcome.Reason = "it changed while the replace was written";
      return;
    }
    old_content = std::string();
    const TFileWrite write = ReplaceFileContent(paths[i], new_content, identities[i], options.Sync);
    if (write.Outcome == TWriteOutcome::Written) {
      written[i] = 1;
      outcome.Written = true;
      Step(options, TApplyStep::FileWritten, i);
    } else {
      outcome.Reason = WriteReason(write);
    }
  });
  if (options.Sync) {
    SyncDirectories(paths, written);
  }
  Step(options, TApplyStep::AllWritten);
  std::string error;
  if (report.WrittenFiles() == 0) {
    journal.Remove(record.Id, error);
    report.JournalId = 0;
  } else if (!journal.MarkDone(record, std::vector<bool>(written.begin(), written.end()),
                               options.Sync, error)) {
    report.Error =
        error + " The replace was written; keldor offers to finish it at the next start.";
  }
  Step(options, TApplyStep::Done);
  journal.Trim();
  return report;
}

TReplaceReport UndoLastReplace(const TReplaceJournal& journal, const TApplyOptions& options) {
  TReplaceReport report;
  TFileLock lock;
  if (!journal.Lock(lock, report.Error)) {
    return report;
  }
  if (!journal.UnfinishedIds().empty()) {
    report.Error = "An earlier replace did not finish; finish it or roll it back first.";
    return report;
  }
  // The newest one, damaged or not: undoing an older one first would break the order.
  const std::vector<std::uint64_t> finished = journal.FinishedIds();
  if (finished.empty()) {
    report.Error = "There is no replace to undo.";
    return report;
  }
  TJournalRecord record;
  TJournalSummary summary;
  std::vector<bool> written;
  if (!journal.ReadDone(finished.front(), summary, written, report.Error) ||
      !journal.Read(finished.front(), record, report.Error)) {
    return report;
  }
  if (written.size() != record.Files.size()) {
    report.Error = "The replace journal of " + record.Description + " is damaged; it is not used.";
    return report;
  }
  // A kill during an earlier undo of it leaves temporary files as an apply's does.
  RemoveLeftovers(record);
  std::vector<bool> restored;
  bool write_failed = false;
  report = Settle(record, written, TTowards::Old, options, restored, write_failed);
  // A file that could not be written (a full disk) keeps the journal, so that the undo can be
  // run again once there is room; the files put back already count as done then.
  std::string error;
  if (write_failed) {
    report.Error = "Undo replace can be run again for the files not put back.";
  } else if (!journal.Remove(record.Id, error)) {
    report.Error = error;
  }
  return report;
}

TReplaceReport RollBackUnfinished(const TReplaceJournal& journal, std::uint64_t id,
                                  const TApplyOptions& options) {
  TReplaceReport report;
  TFileLock lock;
  TJournalRecord record;
  if (!journal.Lock(lock, report.Error) || !journal.Read(id, record, report.Error)) {
    return report;
  }
  RemoveLeftovers(record);
  std::vector<bool> restored;
  bool write_failed = false;
  report = Settle(record, std::vector<bool>(record.Files.size(), true), TTowards::Old, options,
                  restored, write_failed);
  std::string error;
  if (write_failed) {
    report.Error = "The roll back can be run again for the files not put back.";
  } else if (!journal.Remove(id, error)) {
    report.Error = error;
  }
  return report;
}

TReplaceReport FinishUnfinished(const TReplaceJournal& journal, std::uint64_t id,
                                const TApplyOptions& options) {
  TReplaceReport report;
  TFileLock lock;
  TJournalRecord record;
  if (!journal.Lock(lock, report.Error) || !journal.Read(id, record, report.Error)) {
    return report;
  }
  RemoveLeftovers(record);
  std::vector<bool> written;
  bool write_failed = false;
  report = Settle(record, std::vector<bool>(record.Files.size(), true), TTowards::New, options,
                  written, write_failed);
  std::string error;
  if (report.WrittenFiles() == 0) {
    journal.Remove(id, error);
  } else if (!journal.MarkDone(record, written, options.Sync, error)) {
    report.Error = error;
  }
  journal.Trim();
  return report;
}
