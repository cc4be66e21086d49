// The walk: file masks become a tree of nodes in output order. Each mask gives a root (a single
// file, or a directory with the mask's last component to match) followed by a mask-end node that
// lets the printer say "No files matching". Listing a directory fills its children: matching
// files sorted by name, then subdirectories sorted by name. search_run.h lists and searches the
// nodes on many threads and prints them in this order.
#ifndef GREP_WALKER_H_
#define GREP_WALKER_H_

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grep/excluded_places.h"
#include "grep/printer.h"
#include "grep/walk_filter.h"

namespace grepcom {

// A listed directory that its children are opened relative to, so the kernel does not walk the
// whole path again for every file. Each thread of a search has a descriptor table of its own, so
// that opening and closing on one does not wait for the others: a thread keeps descriptors of
// the few directories it opened children of last, found by Id. The last child to be opened
// frees the handle.
struct DirectoryHandle {
  uint64_t Id = 0;
  std::atomic<int> Users{0};
};
void ReleaseDirectory(DirectoryHandle* handle);

struct WalkNode;
struct FileBlock;

// Nodes are owned through this: a directory's files live in one block with their names (a walk
// holds tens of thousands of them, and one allocation each would cost time and memory), which
// goes once the last of them is destroyed.
struct NodeRelease {
  void operator()(WalkNode* node) const;
};
using NodePtr = std::unique_ptr<WalkNode, NodeRelease>;

// What only a directory node holds.
struct DirectoryPart {
  std::string Pattern;  // the mask component its files must match
  std::vector<NodePtr> Children;
  // The directory's place in output order: the child indices from the roots down. Comparing
  // these lexicographically orders directories, and the files listed from them, as printed.
  std::vector<uint32_t> Position;
  // What the search leaves out (null: nothing), and with ignore files, those in force here.
  const WalkFilter* Filter = nullptr;
  std::shared_ptr<const IgnoreStack> Ignore;
};

struct WalkNode {
  enum class Kind { kFile, kDirectory, kMaskEnd };
  Kind Type = Kind::kFile;
  // A file's path as shown; a directory's prefix as shown ("" or ending in "/"); a mask end's
  // mask. It ends in a NUL byte, held in the node's block or in OwnedName.
  std::string_view Name;
  std::string OwnedName;
  FileBlock* Block = nullptr;  // the block the node lives in, if any
  bool Explicit = false;       // a file named exactly: FIFOs and devices are read too
  // Why a directory could not be listed or a file not read; several messages are parted by NUL.
  std::string Error;
  std::unique_ptr<DirectoryPart> Dir;  // directories only: a walk holds many more files
  std::atomic<int> Ready{0};
  // The listed parent, and where the name within it starts in Name; null for roots.
  DirectoryHandle* Parent = nullptr;
  uint32_t LeafStart = 0;

  // File search state, shared by the file's slices.
  FileResult Result;
  // The file's output, formatted by the worker that finished it, so that the thread printing
  // in order only copies bytes; Result then holds nothing. Files whose long lines are read back
  // as they are printed are formatted by the printer instead.
  bool Formatted = false;
  std::string Output;
  bool OpensGroup = false;  // its output is context groups, which "--" parts from earlier ones
  uint64_t Selected = 0;
  int Fd = -1;  // open on the thread that opened the node only
  uint64_t Size = 0;
  // The file opened, so that a thread opening it again by name can tell it is the same.
  dev_t Device = 0;
  ino_t Inode = 0;
  std::atomic<int> Pending{0};
  std::atomic<bool> Stop{false};
  // A big file whose lines are printed slice by slice as the slices are done, so that only a
  // window of slices is held: the node is ready once its first slice is, SliceDone tells the
  // others, and the printer queues the next slice as it prints one.
  bool Streaming = false;
  uint64_t SliceSize = 0;
  std::unique_ptr<std::atomic<int>[]> SliceDone;
  std::unique_ptr<std::string[]> SliceOutput;  // each slice's lines, when formatted as searched
  uint32_t SlicesQueued = 0;
  uint32_t SlicesPrinted = 0;
  // A FIFO, device or sizeless file named on the command line, open in Fd: it may never end, so
  // it is read by the printer once everything before it is printed, its lines going straight
  // out.
  bool ReadWhenPrinted = false;
  // With ReadWhenPrinted: an archive whose members print more than a worker may hold, searched
  // again by the printer with its lines going straight out.
  bool ArchiveWhenPrinted = false;

  std::string OpenPath() const { return Name.empty() ? std::string(".") : std::string(Name); }
  // Opens the node (relative to its parent when it has one) and lets go of the parent.
  int Open(int flags);
  // Opens a file again by its name on another thread (read-only); -1 with errno set, ESTALE
  // when the name now leads to another file.
  int OpenAgain() const;
};

// The roots for `masks`, in order, each followed by its mask end. A file named exactly that
// `filter` excludes is looked for as a listing would, which leaves it out.
std::vector<NodePtr> ResolveMasks(const std::vector<std::string>& masks, bool recurse,
                                  const WalkFilter* filter = nullptr);

// Adds a message to a node's errors.
void AddError(WalkNode& node, const std::string& message);

// Lists `directory` into its children (subdirectories only with `recurse`). Symbolic links to
// files are taken, links to directories are not followed, and FIFOs, devices and sockets are
// left out. The children share a handle on the directory; the caller lets go of its own use with
// ReleaseDirectory(result) once it has handed the children on. An excluded directory lists as
// empty.
// `entries` is room for the directory entries read at a time (a few kilobytes at least).
DirectoryHandle* ListDirectory(WalkNode& directory, bool recurse, const ExcludedPlaces& excluded,
                               char* entries, size_t room);

}  // namespace grepcom

#endif  // GREP_WALKER_H_
