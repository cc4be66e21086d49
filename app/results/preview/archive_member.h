// Read-only copies of what GREP found inside compressed files and archives (its option a): a
// printed name "archive.tgz:dir/member.c" (nested: "outer.zip:inner.tar.gz:x.c") or a compressed
// file's own name "notes.txt.gz" is unpacked with libarchive into a directory of its own under
// keldor's private directory, as a file of mode 0400 whose name is made from the member's last
// part with every character but letters, digits, ".", "_" and "-" replaced, so no path from an
// archive is ever used as a path. Nothing is written anywhere else, and never into an archive.
// Edit line (app/results/actions/edit_line.h) opens a copy and removes it when the editor ends;
// the preview's locator (preview_target.h) keeps the copy of the member it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where copies are made; keldor's private directory, set once by the application.
void SetMemberCopyDirectory(const std::string& directory);

// What a printed name is: an ordinary file, a member of an archive (or a compressed file's
// content) with the archive's path on disk, or nothing found.
struct TArchivePlace {
  // The file on disk the name starts with; empty when none.
  std::string Archive;
  // The rest of the name after Archive + ":"; empty for a compressed file's own content.
  std::string Member;
};

// The place NAME (relative to DIRECTORY) stands for: the longest prefix ending before a ":" that
// is a regular file names the archive. An existing plain file gives Archive = the file and no
// member; IsCompressedFile tells it from a compressed one.
TArchivePlace ArchivePlaceOf(const std::string& directory, std::string_view name);

// True when libarchive reads FILE as compressed (a filter other than none).
bool IsCompressedFile(const std::string& file);

// Most bytes a copy may have: a member beyond it (an archive bomb, or a disk to fill) is not
// copied.
inline constexpr std::uint64_t kMostCopyBytes = 1ull << 32;

struct TMemberCopy {
  // The copy's path; empty on failure.
  std::string Path;
  // Its directory, removed with the copy.
  std::string Directory;
};

// Unpacks PLACE's member (nested members each opened inside the one before) into a new directory
// under the copy directory. False with ERROR (naming the member) when the archive cannot be
// read, holds no such member, the member is larger than kMostCopyBytes, or the copy cannot be
// written; nothing is left behind then.
bool CopyMember(const TArchivePlace& place, TMemberCopy& copy, std::string& error);

// Removes COPY and its directory.
void RemoveMemberCopy(const TMemberCopy& copy);

// NAME's last path part made safe as a file name: "_" for each byte that is not a letter,
// digit, ".", "_" or "-", no leading ".", never empty, at most 100 bytes.
std::string SafeCopyName(std::string_view name);
