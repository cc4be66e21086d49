// Finding and unpacking a member with libarchive: each level of a nested name is read as an
// archive inside the entry before it, fed by that entry's data; the member itself is read once
// more through the compression filters alone, so a compressed member gives its content, as GREP
// searched it.
#include "app/results/preview/archive_member.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// Holds the one base directory that SetMemberCopyDirectory writes and CopyMember reads. It is
// empty until set, and CopyMember then refuses to copy.
std::string& CopyDirectory() {
  static std::string directory;
  return directory;
}

struct TArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
using TArchive = std::unique_ptr<struct archive, TArchiveFree>;

// The reading of an entry's data as the input of another reader.
struct TEntrySource {
  // Not owned. It must outlive the reader that is fed from it, and stand on the entry whose data
  // is wanted: moving it to another header would change the input midway.
  struct archive* Parent = nullptr;
  std::vector<char> Buffer = std::vector<char>(64 * 1024);
};

// libarchive's read callback. The result of archive_read_data fits its contract unchanged: a byte
// count, 0 at the end of the entry, negative on an error. The buffer belongs to the source, so it
// stays valid until the next call.
la_ssize_t ReadEntry(struct archive*, void* data, const void** buffer) {
  auto* source = static_cast<TEntrySource*>(data);
  *buffer = source->Buffer.data();
  return archive_read_data(source->Parent, source->Buffer.data(), source->Buffer.size());
}

// A reader of archives (FORMATS) or, without, of a compressed or plain stream as one entry.
TArchive NewReader(bool formats) {
  TArchive a(archive_read_new());
  if (a == nullptr) {
    return a;
  }
  // The compressions GREP.COM reads.
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_bzip2(a.get());
  archive_read_support_filter_xz(a.get());
  archive_read_support_filter_lzma(a.get());
  archive_read_support_filter_zstd(a.get());
  archive_read_support_filter_lz4(a.get());
  if (formats) {
    archive_read_support_format_tar(a.get());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_cpio(a.get());
  }
  // Raw takes whatever no other format claims, as a single entry. Without the formats, a .tar.gz
  // therefore yields its unpacked tar bytes; with them, a raw result tells WriteMember that the
  // input is no archive.
  archive_read_support_format_raw(a.get());
  return a;
}

// Reads from FILE when it is given, otherwise from SOURCE, which must then be set.
bool OpenOn(struct archive* a, const std::string* file, TEntrySource* source) {
  if (file != nullptr) {
    return archive_read_open_filename(a, file->c_str(), 64 * 1024) == ARCHIVE_OK;
  }
  return archive_read_open(a, source, nullptr, ReadEntry, nullptr) == ARCHIVE_OK;
}

std::string ReaderError(struct archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unreadable";
}

// Writes the first entry of the stream read from FILE or SOURCE, through the filters only, to
// OUT.
bool WriteContent(const std::string* file, TEntrySource* source, const std::string& out,
                  std::string& error) {
  TArchive a = NewReader(/*formats=*/false);
  struct archive_entry* entry = nullptr;
  if (a == nullptr || !OpenOn(a.get(), file, source) ||
      archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
    error = a != nullptr ? ReaderError(a.get()) : "out of memory";
    return false;
  }
  std::ofstream stream(out, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(64 * 1024);
  std::uint64_t total = 0;
  for (;;) {
    const la_ssize_t got = archive_read_data(a.get(), buffer.data(), buffer.size());
    if (got < 0) {
      error = ReaderError(a.get());
      return false;
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::uint64_t>(got);
    // Checked before the write, so OUT never grows past the limit; exactly kMostCopyBytes still
    // passes. The total counts unpacked bytes, whatever the compressed size is.
    if (total > kMostCopyBytes) {
      error = "larger than " + std::to_string(kMostCopyBytes >> 30) + " GiB";
      return false;
    }
    stream.write(buffer.data(), got);
    if (!stream) {
      error = "cannot write the copy";
      return false;
    }
  }
  // Closing flushes what the stream still buffers, so a full disk may show only here.
  stream.close();
  if (!stream) {
    error = "cannot write the copy";
    return false;
  }
  return true;
}

// Finds REST in the archive read from FILE or SOURCE (nested names one level at a time) and
// writes it to OUT.
bool WriteMember(const std::string* file, TEntrySource* source, std::string_view rest,
                 const std::string& out, int depth, std::string& error) {
  // CopyMember starts at depth 0, and each archive inside another adds one.
  if (depth > 50) {
    error = "nested too deep";
    return false;
  }
  TArchive a = NewReader(/*formats=*/true);
  if (a == nullptr || !OpenOn(a.get(), file, source)) {
    error = a != nullptr ? ReaderError(a.get()) : "out of memory";
    return false;
  }
  struct archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) {
      error = "no such member";
      return false;
    }
    // A warning leaves the entry usable, so only results worse than ARCHIVE_WARN end the search.
    if (status < ARCHIVE_WARN) {
      error = ReaderError(a.get());
      return false;
    }
    if (archive_format(a.get()) == ARCHIVE_FORMAT_RAW) {
      error = "not an archive";
      return false;
    }
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) {
      continue;
    }
    const std::string_view name(path);
    // Borrows this level's reader, now standing on the entry. Both live on this stack frame until
    // the nested call returns.
    TEntrySource inner{a.get()};
    // The whole name is tried before a split, so a member whose own name holds a ":" is found. The
    // first entry that fits decides, as the stream is only read forward.
    if (rest == name) {
      return WriteContent(nullptr, &inner, out, error);
    }
    // With REST "inner.tar.gz:x.c" and the entry "inner.tar.gz" (12 bytes), REST[12] is the ":"
    // and "x.c" is sought one level down. The size test demands at least one byte after the colon.
    if (rest.size() > name.size() + 1 && rest.starts_with(name) && rest[name.size()] == ':') {
      return WriteMember(nullptr, &inner, rest.substr(name.size() + 1), out, depth + 1, error);
    }
  }
}

bool IsRegularFile(const std::string& path) {
  std::error_code code;
  return std::filesystem::is_regular_file(path, code);
}

std::string JoinName(const std::string& directory, std::string_view name) {
  if (name.starts_with('/') || directory.empty()) {
    return std::string(name);
  }
  return directory + (directory.ends_with('/') ? "" : "/") + std::string(name);
}

bool IsSafeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

void SetMemberCopyDirectory(const std::string& directory) { CopyDirectory() = directory; }

// The whole name comes first, so an existing file with a ":" in its name is not split. Then colons
// are tried from the right: "outer.zip:inner.tar.gz:x.c" tests "outer.zip:inner.tar.gz", then
// "outer.zip", which leaves "inner.tar.gz:x.c" as the member. The test colon > 0 keeps colon - 1
// from wrapping.
TArchivePlace ArchivePlaceOf(const std::string& directory, std::string_view name) {
  TArchivePlace place;
  if (IsRegularFile(JoinName(directory, name))) {
    place.Archive = JoinName(directory, name);
    return place;
  }
  for (std::size_t colon = name.rfind(':'); colon != std::string_view::npos && colon > 0;
       colon = name.rfind(':', colon - 1)) {
    const std::string prefix = JoinName(directory, name.substr(0, colon));
    if (IsRegularFile(prefix)) {
      place.Archive = prefix;
      place.Member = std::string(name.substr(colon + 1));
      return place;
    }
  }
  return place;
}

bool IsCompressedFile(const std::string& file) {
  TArchive a = NewReader(/*formats=*/false);
  struct archive_entry* entry = nullptr;
  if (a == nullptr || !OpenOn(a.get(), &file, nullptr) ||
      archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
    return false;
  }
  // libarchive counts the plain input as a filter too: an uncompressed file gives 1, a gzip file
  // 2.
  return archive_filter_count(a.get()) > 1;
}

// "a.zip:dir/my file.c" gives "my_file.c", and ".profile" gives "_profile". A name ending in "/"
// or ":" has no last part and becomes "member".
std::string SafeCopyName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/:");
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string safe;
  for (char c : last.substr(0, 100)) {
    safe += IsSafeByte(c) ? c : '_';
  }
  while (!safe.empty() && safe.front() == '.') {
    safe.front() = '_';
  }
  return safe.empty() ? std::string("member") : safe;
}

bool CopyMember(const TArchivePlace& place, TMemberCopy& copy, std::string& error) {
  copy = TMemberCopy();
  const std::string& base = CopyDirectory();
  if (base.empty() || place.Archive.empty()) {
    error = "no place for a copy";
    return false;
  }
  std::error_code code;
  std::string directory;
  // create_directory returns false without an error when the directory exists, so the next number
  // is tried; a real error ends the loop. Only a directory newly made here is used, so the later
  // remove_all cannot take an earlier copy.
  for (int n = 1; n < 100000 && directory.empty(); ++n) {
    const std::string candidate = base + "/member-" + std::to_string(n);
    if (std::filesystem::create_directory(candidate, code)) {
      directory = candidate;
    } else if (code) {
      break;
    }
  }
  if (directory.empty()) {
    error = "cannot make a directory for the copy";
    return false;
  }
  // A compressed file's content is named without its last extension: "notes.txt.gz" becomes
  // "notes.txt".
  const std::string name = SafeCopyName(
      place.Member.empty() ? std::filesystem::path(place.Archive).stem().string() : place.Member);
  const std::string out = directory + "/" + name;
  const bool written = place.Member.empty()
                           ? WriteContent(&place.Archive, nullptr, out, error)
                           : WriteMember(&place.Archive, nullptr, place.Member, out, 0, error);
  // Takes away a partly written file together with its directory; COPY is still empty from the
  // reset above.
  if (!written) {
    std::filesystem::remove_all(directory, code);
    return false;
  }
  // Comes after the writing, which needs the file writable.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read, code);
  copy.Path = out;
  copy.Directory = directory;
  return true;
}

void RemoveMemberCopy(const TMemberCopy& copy) {
  // A copy that was never made, or failed, has no directory, so removing it does nothing.
  if (copy.Directory.empty()) {
    return;
  }
  std::error_code code;
  std::filesystem::remove_all(copy.Directory, code);
}
