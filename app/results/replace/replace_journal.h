// The replace journal: before an apply writes a file, its edits (where, which old bytes, which
// new ones) and the checksums of its old and new content go to a journal file in a private
// directory ($XDG_STATE_HOME/keldor/replace, default ~/.local/state/keldor/replace), synced before
// the first rename. A journal without its "done" companion is an apply that did not finish (a
// crash, a kill); one with it can be undone. Each journal and companion ends in a checksum of what
// it holds, so a damaged one is refused, never half believed. The oldest finished journals are
// dropped first when the directory outgrows its size limit. replace_apply.h writes and reads it; a
// lock file in the directory keeps two programs from applying or undoing at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_replace.h"

// The checksum that tells a file's content apart from any other it is likely to have had.
std::uint64_t ContentHash(std::string_view bytes);

// The bytes Old at Offset of the old content become New.
struct TFileEdit {
  std::uint64_t Offset = 0;
  std::string Old;
  std::string New;
};

// The new content made of OLD by EDITS (sorted, not overlapping), or the old one made back of
// NOW; false when an edit does not fit the content it is given.
bool ApplyFileEdits(std::string_view old, const std::vector<TFileEdit>& edits, std::string& out);
bool RevertFileEdits(std::string_view now, const std::vector<TFileEdit>& edits, std::string& out);

// One file of an apply. Only the edits are kept, not the whole old content: the checksums tell
// whether a file is still exactly what the apply found or left, and then the edits lead from
// one to the other.
struct TJournalFile {
  std::string Path;
  std::uint64_t OldHash = 0;
  std::uint64_t NewHash = 0;
  std::uint64_t Changes = 0;  // changed lines, for reports
  std::vector<TFileEdit> Edits;
};

struct TJournalRecord {
  std::uint64_t Id = 0;
  std::int64_t Time = 0;  // seconds since the epoch
  std::string Description;
  std::vector<TJournalFile> Files;
};

// Reads a journal file's BYTES into RECORD; false for anything this program did not write whole.
bool ParseJournal(std::string_view bytes, TJournalRecord& record);
// The bytes that begin and end every journal file: its magic line, and its checksum of all before.
std::string JournalMagic();

// What an undo menu shows of a finished apply, read from its small companion only.
struct TJournalSummary {
  std::uint64_t Id = 0;
  std::int64_t Time = 0;
  std::string Description;
  std::size_t WrittenFiles = 0;
};

class TReplaceJournal {
 public:
  static constexpr std::uint64_t kDefaultSizeLimit = std::uint64_t{512} << 20;

  explicit TReplaceJournal(std::string directory, std::uint64_t size_limit = kDefaultSizeLimit);
  // $XDG_STATE_HOME/keldor/replace, or ~/.local/state/keldor/replace.
  static std::string DefaultDirectory();

  const std::string& Directory() const { return Folder; }

  // Makes the directory if need be and takes its lock; false with a message when the directory
  // is a link, not this user's, cannot be made, or another program holds the lock.
  bool Lock(TFileLock& lock, std::string& error) const;

  std::uint64_t NextId() const;
  // Ids of journals without a companion (applies that did not finish), oldest first.
  std::vector<std::uint64_t> UnfinishedIds() const;
  // Ids of finished applies, newest first, by their companions' names alone.
  std::vector<std::uint64_t> FinishedIds() const;
  // Finished applies, newest first; a damaged companion is named in DAMAGED.
  std::vector<TJournalSummary> Finished(std::vector<std::string>* damaged = nullptr) const;

  // Writes RECORD as journal RECORD.Id; false with a message (full disk, read-only directory).
  bool Write(const TJournalRecord& record, bool sync, std::string& error) const;
  // Reads journal ID; false with a message when it is missing or damaged.
  bool Read(std::uint64_t id, TJournalRecord& record, std::string& error) const;
  // Writes the companion of journal ID: the apply finished, WRITTEN tells which files it wrote.
  bool MarkDone(const TJournalRecord& record, const std::vector<bool>& written, bool sync,
                std::string& error) const;
  // Which files of journal ID its apply wrote; false with a message when damaged or missing.
  bool ReadDone(std::uint64_t id, TJournalSummary& summary, std::vector<bool>& written,
                std::string& error) const;
  // Removes journal ID and its companion (the companion first, so no half state counts as done).
  bool Remove(std::uint64_t id, std::string& error) const;
  // Drops the oldest finished journals while the directory holds more than the size limit; the
  // newest is kept whatever its size.
  void Trim() const;

 private:
  std::string Folder;
  std::uint64_t SizeLimit;
};
