// Writing a replace, undoing it, and finishing or rolling back one that a crash interrupted. An
// apply re-reads each file and checks that every chosen line is still what the search saw; a
// file that changed, has several hard links, is read-only or cannot be written whole is skipped
// and named, never half written. A symbolic link is written through (its target gets the new
// bytes, the link stays) only when it is this user's and its target lies inside the searched
// tree; any other link is skipped and named. The edits and checksums of every file to be written
// go to the journal (replace_journal.h), synced, before the first file is renamed into place
// (platform/safe_replace.h); so at any moment each file is either old or new, and the journal
// tells which it should be. Undo and roll back touch only a file that is still exactly what the
// apply left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/results/replace/replace_journal.h"
#include "app/results/replace/replace_plan.h"

// The points of an apply at which a test may stop the program, as a crash would; an undo and a
// recovery pass FileWritten alone.
enum class TApplyStep {
  JournalWritten,  // synced, no file renamed yet
  FileWritten,     // one more file renamed into place (its index in the journal beside)
  AllWritten,      // every file renamed or skipped, the companion not yet written
  Done,
};

struct TApplyOptions {
  // Sync every file and directory before it counts as written (off only for measurements).
  bool Sync = true;
  std::function<void(TApplyStep step, std::size_t file)> StepHook;
};

struct TFileOutcome {
  std::string File;
  bool Written = false;
  std::size_t Changes = 0;
  std::string Reason;  // why it was not written
};

struct TReplaceReport {
  // False when nothing could start (journal, lock, an unfinished apply): Error says why.
  bool Ok = false;
  std::string Error;
  std::vector<TFileOutcome> Files;
  std::uint64_t JournalId = 0;

  std::size_t WrittenFiles() const;
  std::size_t WrittenChanges() const;
  // The report for the user: what was written, what was not and why, one file a line.
  std::string Text(const char* verb = "Written") const;
};

// Writes PLAN's chosen changes, journalled in JOURNAL.
TReplaceReport ApplyReplace(const TReplacePlan& plan, const TReplaceJournal& journal,
                            const TApplyOptions& options = {});

// Undoes the newest finished apply of JOURNAL: each file it wrote that is still what it left gets
// its old bytes back; a file changed since is left alone and named. When a file cannot be
// written (a full disk) the journal stays and the undo can be run again.
TReplaceReport UndoLastReplace(const TReplaceJournal& journal, const TApplyOptions& options = {});

// For an apply that did not finish (TReplaceJournal::UnfinishedIds): puts back the old bytes of
// every file it had written, or writes the rest of its files. Either way the journal is settled.
TReplaceReport RollBackUnfinished(const TReplaceJournal& journal, std::uint64_t id,
                                  const TApplyOptions& options = {});
TReplaceReport FinishUnfinished(const TReplaceJournal& journal, std::uint64_t id,
                                const TApplyOptions& options = {});
