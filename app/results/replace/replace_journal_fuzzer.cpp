// Feeds arbitrary journal bodies to the journal reader, sealed with the magic line and checksum a
// real journal has so that the reader gets past them, and runs the edits of whatever it accepts
// over a small content both ways: nothing read may lead an edit outside the bytes it is given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/results/replace/replace_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = JournalMagic();
  bytes.append(reinterpret_cast<const char*>(data), size);
  const std::uint64_t sum = ContentHash(bytes);
  bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  TJournalRecord record;
  if (ParseJournal(bytes, record)) {
    for (const TJournalFile& file : record.Files) {
      std::string out;
      ApplyFileEdits(file.Path, file.Edits, out);
      RevertFileEdits(file.Path, file.Edits, out);
    }
  }
  return 0;
}
