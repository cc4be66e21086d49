// The journal's files and their byte layout: a magic line, fixed-width numbers and
// length-prefixed strings, a 64-bit checksum (xxHash's XXH3) of everything before it at the end.
// The numbers are in the machine's own order: a journal is read back only where it was written.
// See replace_journal.h.
#include "app/results/replace/replace_journal.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A replace is kept as up to two files with the same id: the ".journal" holds the edits, and the
// ".done" companion says which files were written. A journal without its companion is unfinished,
// and that is what recovery looks for. Each kind has its own magic line, so one cannot be read as
// the other.
constexpr std::string_view kJournalMagic = "KELDOR-REPLACE-JOURNAL 1\n";
constexpr std::string_view kDoneMagic = "KELDOR-REPLACE-DONE 1\n";
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kDoneSuffix = ".done";

// Collects a file's bytes in the order of the calls. The layout has no field names, so TReader has
// to read in exactly the same order, and Seal has to come last.
class TWriter {
 public:
  void Number(std::uint64_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    Bytes.append(bytes, sizeof bytes);
  }
  // The length in front lets the text hold any byte, NUL and newline included. "foo" takes 8 + 3 =
  // 11 bytes.
  void Text(std::string_view text) {
    Number(text.size());
    Bytes.append(text);
  }
  // The hash is worked out before Number appends it, so it covers everything but itself.
  void Seal() { Number(ContentHash(Bytes)); }
  std::string Bytes;
};

// Reads what TWriter wrote. A failure sticks: once Good is false, numbers come back as 0 and texts
// as empty, so a caller can read many fields in a row and check once at the end. The bytes are
// viewed, not copied, and must outlive the reader.
class TReader {
 public:
  // Checks the magic and the checksum; false when either is wrong.
  TReader(std::string_view bytes, std::string_view magic) : Bytes(bytes) {
    // The length test comes first: with fewer than 8 bytes, the subtraction for the checksum's
    // place below would wrap round.
    if (bytes.size() < magic.size() + 8 || bytes.substr(0, magic.size()) != magic) {
      Good = false;
      return;
    }
    std::uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    // The checksum is cut off, so that the end of Bytes is the end of the fields.
    Bytes = bytes.substr(0, bytes.size() - 8);
    Good = sum == ContentHash(Bytes);
    Position = magic.size();
  }
  std::uint64_t Number() {
    std::uint64_t value = 0;
    if (!Good || Bytes.size() - Position < sizeof value) {
      Good = false;
      return 0;
    }
    std::memcpy(&value, Bytes.data() + Position, sizeof value);
    Position += sizeof value;
    return value;
  }
  std::string Text() {
    const std::uint64_t size = Number();
    // Compared with what is left instead of adding SIZE to Position, as a huge length could
    // overflow that sum. Position does not pass the end, so the subtraction cannot wrap.
    if (!Good || Bytes.size() - Position < size) {
      Good = false;
      return std::string();
    }
    std::string text(Bytes.substr(Position, size));
    Position += size;
    return text;
  }
  // Bytes left over count as damage just as missing ones do.
  bool Finished() const { return Good && Position == Bytes.size(); }
  // Public because ParseJournal and ReadDone clear it when a value breaks a rule of their own.
  bool Good = true;

 private:
  std::string_view Bytes;
  std::size_t Position = 0;
};

// Id 7 with ".done" gives "0000000007.done". IdOf accepts exactly ten digits, so the two have to
// change together.
std::string NameOf(std::uint64_t id, std::string_view suffix) {
  std::string digits = std::to_string(id);
  if (digits.size() < 10) {
    digits.insert(0, 10 - digits.size(), '0');
  }
  return digits + std::string(suffix);
}

// The id of a journal's or companion's NAME, 0 for any other name.
std::uint64_t IdOf(const std::string& name, std::string_view suffix) {
  // The length is compared first, which keeps the later steps inside the name. "0000000012.done"
  // gives 12, while "lock" gives 0.
  if (name.size() != 10 + suffix.size() || name.compare(10, suffix.size(), suffix) != 0 ||
      !std::all_of(name.begin(), name.begin() + 10, [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::strtoull(name.substr(0, 10).c_str(), nullptr, 10);
}

// ERROR is an errno value. The last sentence of the message holds because the journal is written
// before any file is replaced.
std::string WriteFailure(const std::string& directory, int error) {
  std::string why = std::strerror(error);
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
    why = "the disk is full or the quota is used up (" + why + ")";
  }
  return "The replace journal cannot be written in " + directory + ": " + why +
         ". Nothing was changed.";
}

}  // namespace

std::string JournalMagic() { return std::string(kJournalMagic); }

// Journals already on disk carry this hash as their checksum, so with another function they would
// read as damaged.
std::uint64_t ContentHash(std::string_view bytes) {
  return XXH3_64bits(bytes.data(), bytes.size());
}

namespace {

// Rebuilds FROM into OUT with each edit's FROM_TEXT (at its offset in FROM) turned into its
// TO_TEXT; the offsets are the old content's, so going back they shift by what went before.
template <typename FromText, typename ToText>
bool Rewrite(std::string_view from, const std::vector<TFileEdit>& edits, bool backwards,
             FromText from_text, ToText to_text, std::string& out) {
  out.clear();
  std::size_t size = from.size();
  for (const TFileEdit& edit : edits) {
    // Only an estimate for reserve. The min keeps the unsigned size from wrapping when the edits
    // do not fit the content.
    size += to_text(edit).size();
    size -= std::min(size, from_text(edit).size());
  }
  out.reserve(size);
  std::size_t copied = 0;
  long long shift = 0;
  for (const TFileEdit& edit : edits) {
    const std::string& before = from_text(edit);
    const std::string& after = to_text(edit);
    // With "foo foo\n" and "foo" turned into "barbaz", the edits are at 0 and 4. Going back, FROM
    // is "barbaz barbaz\n" and the shift after the first edit is 3, so the second is looked for at
    // 4 + 3 = 7.
    const long long at = static_cast<long long>(edit.Offset) + (backwards ? shift : 0);
    // Refuses an edit that starts inside the one before it, lies past the end, or does not find
    // its text. The first test also catches a negative position, and the second must come before
    // compare, which throws for a start past the end.
    if (at < static_cast<long long>(copied) || static_cast<std::size_t>(at) > from.size() ||
        from.compare(static_cast<std::size_t>(at), before.size(), before) != 0) {
      // OUT holds a part of the result at this point and is not to be used.
      return false;
    }
    out.append(from.substr(copied, static_cast<std::size_t>(at) - copied));
    out += after;
    copied = static_cast<std::size_t>(at) + before.size();
    // The new size minus the old one in both directions, because the offsets belong to the old
    // content; the value is used only when going backwards.
    shift += static_cast<long long>(edit.New.size()) - static_cast<long long>(edit.Old.size());
  }
  // The rest after the last edit; without edits this is the whole content.
  out.append(from.substr(copied));
  return true;
}

}  // namespace

bool ApplyFileEdits(std::string_view old, const std::vector<TFileEdit>& edits, std::string& out) {
  return Rewrite(
      old, edits, false, [](const TFileEdit& e) -> const std::string& { return e.Old; },
      [](const TFileEdit& e) -> const std::string& { return e.New; }, out);
}

bool RevertFileEdits(std::string_view now, const std::vector<TFileEdit>& edits, std::string& out) {
  return Rewrite(
      now, edits, true, [](const TFileEdit& e) -> const std::string& { return e.New; },
      [](const TFileEdit& e) -> const std::string& { return e.Old; }, out);
}

bool ParseJournal(std::string_view bytes, TJournalRecord& record) {
  TReader reader(bytes, kJournalMagic);
  // Filled field by field even when the bytes turn out to be bad, so RECORD means something only
  // when the result is true.
  record = TJournalRecord();
  record.Id = reader.Number();
  record.Time = static_cast<std::int64_t>(reader.Number());
  record.Description = reader.Text();
  const std::uint64_t count = reader.Number();
  // Testing Good on each round ends the loop at the first failed read, however large the count is.
  for (std::uint64_t i = 0; reader.Good && i < count; ++i) {
    TJournalFile file;
    file.Path = reader.Text();
    file.OldHash = reader.Number();
    file.NewHash = reader.Number();
    file.Changes = reader.Number();
    const std::uint64_t edits = reader.Number();
    std::uint64_t end = 0;
    for (std::uint64_t e = 0; reader.Good && e < edits; ++e) {
      TFileEdit edit;
      edit.Offset = reader.Number();
      edit.Old = reader.Text();
      edit.New = reader.Text();
      // Edits in order, none over another: anything else is no journal this program wrote.
      if (edit.Offset < end) {
        reader.Good = false;
      }
      // The next edit may start right here: after one at 4 that replaces 3 bytes, 7 is accepted
      // and 6 is not.
      end = edit.Offset + edit.Old.size();
      file.Edits.push_back(std::move(edit));
    }
    record.Files.push_back(std::move(file));
  }
  return reader.Finished();
}

// DIRECTORY is given without a slash at its end, since Lock cuts it at the last slash to find the
// directory above. The size limit matters only to Trim.
TReplaceJournal::TReplaceJournal(std::string directory, std::uint64_t size_limit)
    : Folder(std::move(directory)), SizeLimit(size_limit) {}

std::string TReplaceJournal::DefaultDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // An unset, empty or relative value falls through to HOME, so the journal's place does not
  // depend on the working directory.
  if (state != nullptr && state[0] == '/') {
    return std::string(state) + "/keldor/replace";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/state/keldor/replace";
}

bool TReplaceJournal::Lock(TFileLock& lock, std::string& error) const {
  // The keldor directory above the journal's is checked the same way: a link planted there
  // would lead the journal elsewhere.
  const std::string parent = Folder.substr(0, Folder.rfind('/'));
  // The parent comes first, because the journal's directory is made inside it. The first failure
  // stops the loop with its own message.
  for (const std::string& directory : {parent, Folder}) {
    const TPrivateDirectory made = MakePrivateDirectory(directory);
    switch (made.Check) {
      case TPrivateDirectoryCheck::Ok:
        // Goes on with the next directory of the loop, not just out of the switch.
        continue;
      case TPrivateDirectoryCheck::SymbolicLink:
        error = "The replace journal's directory " + directory +
                " is a symbolic link; keldor does not follow it. Nothing was changed.";
        return false;
      case TPrivateDirectoryCheck::NotDirectory:
        error = "The replace journal's directory " + directory +
                " is not a directory. Nothing was changed.";
        return false;
      case TPrivateDirectoryCheck::ForeignOwner:
        error = "The replace journal's directory " + directory +
                " belongs to another user. Nothing was changed.";
        return false;
      case TPrivateDirectoryCheck::Failed:
        error = "The replace journal's directory " + directory +
                " cannot be made: " + std::strerror(made.Error) + ". Nothing was changed.";
        return false;
    }
  }
  const int failure = lock.TryLock(Folder + "/lock");
  // This value means that the lock is held elsewhere, which passes with time, so the message
  // differs from that of a real failure.
  if (failure == EWOULDBLOCK) {
    error = "Another keldor is applying or undoing a replace; try again when it has finished.";
    return false;
  }
  if (failure != 0) {
    error = "The replace journal in " + Folder + " cannot be locked: " + std::strerror(failure) +
            ". Nothing was changed.";
    return false;
  }
  return true;
}

// Both suffixes count, so a companion left without its journal keeps its id taken. Reusing that id
// would make a new journal look finished at once. An empty directory gives 1.
std::uint64_t TReplaceJournal::NextId() const {
  std::uint64_t highest = 0;
  for (const std::string& name : RegularFileNames(Folder)) {
    highest = std::max({highest, IdOf(name, kJournalSuffix), IdOf(name, kDoneSuffix)});
  }
  return highest + 1;
}

std::vector<std::uint64_t> TReplaceJournal::UnfinishedIds() const {
  std::vector<std::uint64_t> journals;
  std::vector<std::uint64_t> done;
  for (const std::string& name : RegularFileNames(Folder)) {
    if (const std::uint64_t id = IdOf(name, kJournalSuffix)) {
      journals.push_back(id);
    } else if (const std::uint64_t finished = IdOf(name, kDoneSuffix)) {
      done.push_back(finished);
    }
  }
  std::vector<std::uint64_t> unfinished;
  // With journals 1 and 2 and a companion for 1, the result is 2 alone.
  for (const std::uint64_t id : journals) {
    if (std::find(done.begin(), done.end(), id) == done.end()) {
      unfinished.push_back(id);
    }
  }
  std::sort(unfinished.begin(), unfinished.end());
  return unfinished;
}

// Goes by names alone and opens no file, so a damaged companion is listed here although Finished
// leaves it out. Sorting through reverse iterators puts the highest id first.
std::vector<std::uint64_t> TReplaceJournal::FinishedIds() const {
  std::vector<std::uint64_t> ids;
  for (const std::string& name : RegularFileNames(Folder)) {
    if (const std::uint64_t id = IdOf(name, kDoneSuffix)) {
      ids.push_back(id);
    }
  }
  std::sort(ids.rbegin(), ids.rend());
  return ids;
}

std::vector<TJournalSummary> TReplaceJournal::Finished(std::vector<std::string>* damaged) const {
  std::vector<TJournalSummary> summaries;
  for (const std::string& name : RegularFileNames(Folder)) {
    const std::uint64_t id = IdOf(name, kDoneSuffix);
    if (id == 0) {
      continue;
    }
    TJournalSummary summary;
    std::vector<bool> written;
    std::string error;
    if (ReadDone(id, summary, written, error)) {
      // A companion that cannot be read is left out; its message is kept only when the caller
      // passed a list for it.
      summaries.push_back(std::move(summary));
    } else if (damaged != nullptr) {
      damaged->push_back(error);
    }
  }
  // Newest first; Trim relies on this when it takes the oldest from the back.
  std::sort(summaries.begin(), summaries.end(),
            [](const TJournalSummary& a, const TJournalSummary& b) { return a.Id > b.Id; });
  return summaries;
}

// The order of the fields is the one ParseJournal reads, so a change here needs the same change
// there.
bool TReplaceJournal::Write(const TJournalRecord& record, bool sync, std::string& error) const {
  TWriter writer;
  writer.Bytes.append(kJournalMagic);
  writer.Number(record.Id);
  writer.Number(static_cast<std::uint64_t>(record.Time));
  writer.Text(record.Description);
  writer.Number(record.Files.size());
  for (const TJournalFile& file : record.Files) {
    writer.Text(file.Path);
    writer.Number(file.OldHash);
    writer.Number(file.NewHash);
    writer.Number(file.Changes);
    writer.Number(file.Edits.size());
    for (const TFileEdit& edit : file.Edits) {
      writer.Number(edit.Offset);
      writer.Text(edit.Old);
      writer.Text(edit.New);
    }
  }
  writer.Seal();
  const int failure = WriteWholeFile(Folder, NameOf(record.Id, kJournalSuffix), writer.Bytes, sync);
  if (failure != 0) {
    error = WriteFailure(Folder, failure);
    return false;
  }
  return true;
}

bool TReplaceJournal::Read(std::uint64_t id, TJournalRecord& record, std::string& error) const {
  const std::string name = NameOf(id, kJournalSuffix);
  std::string bytes;
  const int failure = ReadWholeFile(Folder, name, bytes);
  if (failure != 0) {
    error = "The replace journal " + Folder + "/" + name +
            " cannot be read: " + std::strerror(failure) + ".";
    return false;
  }
  // The id inside must match the one in the name, so a journal copied or renamed to another id is
  // refused as well.
  if (!ParseJournal(bytes, record) || record.Id != id) {
    error = "The replace journal " + Folder + "/" + name +
            " is damaged; it is left as it is and not used.";
    return false;
  }
  return true;
}

// Once this companion exists, UnfinishedIds no longer lists the journal, so it has to come after
// the files are written.
bool TReplaceJournal::MarkDone(const TJournalRecord& record, const std::vector<bool>& written,
                               bool sync, std::string& error) const {
  TWriter writer;
  writer.Bytes.append(kDoneMagic);
  writer.Number(record.Id);
  writer.Number(static_cast<std::uint64_t>(record.Time));
  writer.Text(record.Description);
  writer.Number(written.size());
  std::string flags;
  for (const bool file : written) {
    // One character for each file, in the order of WRITTEN: true, false, true becomes "101".
    flags += file ? '1' : '0';
  }
  writer.Text(flags);
  writer.Seal();
  const int failure = WriteWholeFile(Folder, NameOf(record.Id, kDoneSuffix), writer.Bytes, sync);
  if (failure != 0) {
    error =
        "The replace journal cannot be finished in " + Folder + ": " + std::strerror(failure) + ".";
    return false;
  }
  return true;
}

bool TReplaceJournal::ReadDone(std::uint64_t id, TJournalSummary& summary,
                               std::vector<bool>& written, std::string& error) const {
  const std::string name = NameOf(id, kDoneSuffix);
  std::string bytes;
  const int failure = ReadWholeFile(Folder, name, bytes);
  if (failure != 0) {
    error = "The replace journal " + Folder + "/" + name +
            " cannot be read: " + std::strerror(failure) + ".";
    return false;
  }
  TReader reader(bytes, kDoneMagic);
  summary = TJournalSummary();
  summary.Id = reader.Number();
  summary.Time = static_cast<std::int64_t>(reader.Number());
  summary.Description = reader.Text();
  const std::uint64_t count = reader.Number();
  const std::string flags = reader.Text();
  // The count is stored apart from the flags, and the two have to agree.
  reader.Good = reader.Finished() && flags.size() == count;
  written.clear();
  for (const char flag : flags) {
    if (flag != '0' && flag != '1') {
      reader.Good = false;
    }
    written.push_back(flag == '1');
    summary.WrittenFiles += flag == '1' ? 1 : 0;
  }
  if (!reader.Good || summary.Id != id) {
    error = "The replace journal " + Folder + "/" + name +
            " is damaged; it is left as it is and not used.";
    return false;
  }
  return true;
}

bool TReplaceJournal::Remove(std::uint64_t id, std::string& error) const {
  // The companion goes first. Stopping between the two leaves a journal alone, which still holds
  // the edits and is listed as unfinished; the other order would leave a companion with no edits
  // behind it.
  for (const std::string_view suffix : {kDoneSuffix, kJournalSuffix}) {
    const int failure = RemoveFile(Folder, NameOf(id, suffix));
    if (failure != 0) {
      error = "The replace journal " + Folder + "/" + NameOf(id, suffix) +
              " cannot be removed: " + std::strerror(failure) + ".";
      return false;
    }
  }
  return true;
}

// Unfinished and damaged journals add to the total but are not removed, since only what Finished
// could read is a candidate. With three replaces of 40 bytes each and a limit of 100, removing the
// oldest brings 120 down to 80 and ends the loop.
void TReplaceJournal::Trim() const {
  std::vector<TJournalSummary> finished = Finished();
  std::uint64_t total = 0;
  for (const std::string& name : RegularFileNames(Folder)) {
    const long long size = FileSizeOf(Folder, name);
    // A size that is not positive counts as nothing.
    total += size > 0 ? static_cast<std::uint64_t>(size) : 0;
  }
  // Oldest first, never the newest.
  while (total > SizeLimit && finished.size() > 1) {
    const std::uint64_t id = finished.back().Id;
    finished.pop_back();
    for (const std::string_view suffix : {kDoneSuffix, kJournalSuffix}) {
      // Measured before Remove, while the files are still there to be measured.
      const long long size = FileSizeOf(Folder, NameOf(id, suffix));
      total -= size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
    std::string ignored;
    // A failure is passed over: the id has left the list and its size the total, so the loop moves
    // on and ends in any case.
    Remove(id, ignored);
  }
}
