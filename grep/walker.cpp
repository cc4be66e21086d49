// Mask resolution and directory listing. Entry types come from the directory entries, so most
// entries cost no stat; only links and file systems that give no type are asked with fstatat. A
// directory that vanished or a mask whose directory does not exist is no error, it simply matches
// no file.
#include "grep/walker.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "grep/mask.h"

namespace grepcom {

namespace {

NodePtr NewNode(WalkNode::Kind type, std::string name) {
  NodePtr node(new WalkNode);
  node->Type = type;
  node->OwnedName = std::move(name);
  node->Name = node->OwnedName;
  node->Result.Name = node->Name;
  return node;
}

NodePtr NewDirectory(std::string prefix, std::string pattern) {
  NodePtr node = NewNode(WalkNode::Kind::kDirectory, std::move(prefix));
  node->Dir = std::make_unique<DirectoryPart>();
  node->Dir->Pattern = std::move(pattern);
  return node;
}

NodePtr NewFile(std::string name) { return NewNode(WalkNode::Kind::kFile, std::move(name)); }

NodePtr ResolveOne(const std::string& mask, bool recurse, const WalkFilter* filter) {
  SplitMask split = SplitMaskPath(mask);
  if (filter != nullptr && filter->HasExclusions() && !split.Name.empty() &&
      filter->Excludes(mask, split.Directory.size(), false)) {
    return NewDirectory(split.Directory, split.Name);
  }
  if (HasWildcards(split.Name)) {
    return NewDirectory(split.Directory, split.Name);
  }
  if (split.Name.empty()) {
    return NewDirectory(split.Directory, "*");
  }
  struct stat info;
  if (stat(mask.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return NewDirectory(mask + "/", "*");
    }
    if (!recurse) {
      auto file = NewFile(mask);
      file->Explicit = true;
      return file;
    }
  }
  // No such name as typed: it may still match ignoring case, or, with d, anywhere below.
  return NewDirectory(split.Directory, split.Name);
}

}  // namespace

// A directory's listed files: the nodes, then their names, in one allocation.
struct FileBlock {
  std::atomic<size_t> Live;
  WalkNode* Nodes() { return reinterpret_cast<WalkNode*>(this + 1); }
  static size_t Header() {
    static_assert(sizeof(FileBlock) % alignof(WalkNode) == 0);
    return sizeof(FileBlock);
  }
};

void NodeRelease::operator()(WalkNode* node) const {
  FileBlock* block = node->Block;
  if (block == nullptr) {
    delete node;
    return;
  }
  node->~WalkNode();
  if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~FileBlock();
    ::operator delete(block);
  }
}

namespace {

// Makes the file nodes of `directory`, named by its prefix and `names`, in one block.
void AddFiles(WalkNode& directory, const std::vector<std::string>& names, DirectoryHandle* handle) {
  if (names.empty()) {
    return;
  }
  size_t name_bytes = 0;
  for (const std::string& name : names) {
    name_bytes += directory.Name.size() + name.size() + 1;
  }
  size_t nodes_end = FileBlock::Header() + names.size() * sizeof(WalkNode);
  void* memory = ::operator new(nodes_end + name_bytes);
  FileBlock* block = new (memory) FileBlock{{names.size()}};
  char* text = static_cast<char*>(memory) + nodes_end;
  uint32_t leaf_start = static_cast<uint32_t>(directory.Name.size());
  for (size_t k = 0; k < names.size(); ++k) {
    WalkNode* node = new (block->Nodes() + k) WalkNode;
    std::memcpy(text, directory.Name.data(), directory.Name.size());
    std::memcpy(text + directory.Name.size(), names[k].data(), names[k].size());
    size_t length = directory.Name.size() + names[k].size();
    text[length] = '\0';
    node->Type = WalkNode::Kind::kFile;
    node->Name = std::string_view(text, length);
    node->Result.Name = node->Name;
    node->Block = block;
    node->Parent = handle;
    node->LeafStart = leaf_start;
    directory.Dir->Children.emplace_back(node);
    text += length + 1;
  }
}

}  // namespace

std::vector<NodePtr> ResolveMasks(const std::vector<std::string>& masks, bool recurse,
                                  const WalkFilter* filter) {
  std::vector<NodePtr> roots;
  for (const std::string& mask : masks) {
    roots.push_back(ResolveOne(mask, recurse, filter));
    if (roots.back()->Dir) {
      roots.back()->Dir->Position = {static_cast<uint32_t>(roots.size() - 1)};
    }
    NodePtr end = NewNode(WalkNode::Kind::kMaskEnd, mask);
    end->Ready.store(1);
    roots.push_back(std::move(end));
  }
  return roots;
}

void AddError(WalkNode& node, const std::string& message) {
  if (!node.Error.empty()) {
    node.Error += '\0';
  }
  node.Error += message;
}

namespace {

// The directory descriptors a thread keeps, in its own descriptor table. Files are handed out in
// output order, so a thread opens the files of a few directories at a time: the oldest entry
// makes room for a new one.
class DirectoryFds {
 public:
  DirectoryFds() = default;
  DirectoryFds(const DirectoryFds&) = delete;
  DirectoryFds& operator=(const DirectoryFds&) = delete;
  ~DirectoryFds() {
    for (const Entry& entry : entries_) {
      if (entry.Fd >= 0) {
        close(entry.Fd);
      }
    }
  }
  int Find(uint64_t id) const {
    for (const Entry& entry : entries_) {
      if (entry.Id == id) {
        return entry.Fd;
      }
    }
    return -1;
  }
  void Keep(uint64_t id, int fd) {
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    if (entry.Fd >= 0) {
      close(entry.Fd);
    }
    entry = {id, fd};
  }

 private:
  struct Entry {
    uint64_t Id = 0;
    int Fd = -1;
  };
  std::array<Entry, 8> entries_;
  size_t next_ = 0;
};

thread_local DirectoryFds directory_fds;
std::atomic<uint64_t> next_directory_id{1};

// This thread's descriptor of the directory that `node` was listed from.
int ParentFd(const WalkNode& node) {
  int fd = directory_fds.Find(node.Parent->Id);
  if (fd < 0) {
    std::string path(node.Name.substr(0, node.LeafStart));
    fd = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      directory_fds.Keep(node.Parent->Id, fd);
    }
  }
  return fd;
}

}  // namespace

void ReleaseDirectory(DirectoryHandle* handle) {
  if (handle != nullptr && handle->Users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete handle;
  }
}

namespace {

// Takes out of a listing what the filter leaves out, reading the directory's own ignore files
// first; they then hold for everything below it too.
void LeaveOut(WalkNode& directory, int fd, bool has_gitignore, bool has_ignore,
              std::vector<std::string>& files, std::vector<std::string>& subdirectories) {
  DirectoryPart& part = *directory.Dir;
  const WalkFilter& filter = *part.Filter;
  if (has_gitignore || has_ignore) {
    auto own = std::make_shared<IgnoreStack>();
    for (const char* name : {".ignore", ".gitignore"}) {
      if ((name[1] == 'i' && !has_ignore) || (name[1] == 'g' && !has_gitignore)) {
        continue;
      }
      std::string error;
      auto rules = ReadIgnoreFile(fd, name, false, error, directory.Name);
      if (!error.empty()) {
        AddError(directory, error);
      }
      if (rules && !rules->Empty()) {
        own->Levels.push_back({std::move(rules), "", directory.Name.size()});
      }
    }
    if (!own->Levels.empty()) {
      own->Parent = std::move(part.Ignore);
      part.Ignore = std::move(own);
    }
  }
  std::string path;
  auto left_out = [&](const std::string& name, bool is_directory) {
    if (part.Ignore && part.Ignore->Ignores(directory.Name, name, is_directory)) {
      return true;
    }
    if (!filter.HasExclusions()) {
      return false;
    }
    path.assign(directory.Name);
    path.append(name);
    return filter.Excludes(path, directory.Name.size(), is_directory);
  };
  std::erase_if(files, [&](const std::string& name) { return left_out(name, false); });
  std::erase_if(subdirectories, [&](const std::string& name) { return left_out(name, true); });
}

}  // namespace

int WalkNode::Open(int flags) {
  int fd;
  if (Parent == nullptr) {
    fd = open(OpenPath().c_str(), flags);
  } else if (int parent = ParentFd(*this); parent < 0) {
    fd = -1;
  } else if (Type == Kind::kFile) {
    fd = openat(parent, Name.data() + LeafStart, flags);
  } else {
    std::string leaf(Name.substr(LeafStart, Name.size() - LeafStart - 1));  // less its "/"
    fd = openat(parent, leaf.c_str(), flags);
  }
  int saved = errno;
  ReleaseDirectory(Parent);
  Parent = nullptr;
  errno = saved;
  return fd;
}

int WalkNode::OpenAgain() const {
  int fd = open(OpenPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || info.st_dev != Device || info.st_ino != Inode)) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

DirectoryHandle* ListDirectory(WalkNode& directory, bool recurse, const ExcludedPlaces& excluded,
                               char* entries, size_t room) {
  std::string path = directory.OpenPath();
  int fd = directory.Open(O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      directory.Error = "cannot read directory " + path + ": " + std::strerror(errno);
    }
    return nullptr;
  }
  struct stat own;
  if (!excluded.Empty() && fstat(fd, &own) == 0 && excluded.IsDirectory(own.st_dev, own.st_ino)) {
    close(fd);
    return nullptr;
  }
  std::vector<std::string> files;
  std::vector<std::string> subdirectories;
  bool dot_names = AllowsDotNames(directory.Dir->Pattern);
  const WalkFilter* filter = directory.Dir->Filter;
  bool ignore_files = filter != nullptr && filter->UsesIgnoreFiles();
  bool has_gitignore = false;
  bool has_ignore = false;
  // The entries are read with getdents64 straight into the caller's buffer: no directory
  // stream to set up, and the descriptor stays the one the children are opened from.
  while (true) {
    ssize_t got = getdents64(fd, entries, room);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      if (got < 0) {
        directory.Error = "cannot read directory " + path + ": " + std::strerror(errno);
      }
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
        continue;
      }
      if (ignore_files && name[0] == '.') {
        if (std::strcmp(name, ".git") == 0) {
          continue;  // the repository itself is never searched with ignore files
        }
        has_gitignore = has_gitignore || std::strcmp(name, ".gitignore") == 0;
        has_ignore = has_ignore || std::strcmp(name, ".ignore") == 0;
      }
      unsigned char type = entry->d_type;
      struct stat info;
      bool stated = false;
      if (type == DT_UNKNOWN || (type == DT_REG && excluded.MayBeFile(entry->d_ino))) {
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
          continue;
        }
        stated = true;
        type = S_ISREG(info.st_mode)   ? DT_REG
               : S_ISDIR(info.st_mode) ? DT_DIR
               : S_ISLNK(info.st_mode) ? DT_LNK
                                       : DT_UNKNOWN;
      }
      if (type == DT_LNK) {
        // Links to files are followed; links to directories never are, which also keeps link
        // loops out of the walk.
        if (fstatat(fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) {
          continue;
        }
        stated = true;
        type = DT_REG;
      }
      if (type == DT_REG) {
        if (stated && excluded.IsFile(info.st_dev, info.st_ino)) {
          continue;  // the capture of this search's output, or a link to it
        }
        if (MaskMatches(directory.Dir->Pattern, name)) {
          files.emplace_back(name);
        }
      } else if (type == DT_DIR && recurse && (name[0] != '.' || dot_names)) {
        subdirectories.emplace_back(name);
      }
    }
  }
  if (filter != nullptr) {
    LeaveOut(directory, fd, has_gitignore, has_ignore, files, subdirectories);
  }
  std::sort(files.begin(), files.end());
  std::sort(subdirectories.begin(), subdirectories.end());
  directory.Dir->Children.reserve(files.size() + subdirectories.size());
  auto* handle = new DirectoryHandle;
  handle->Id = next_directory_id.fetch_add(1, std::memory_order_relaxed);
  directory_fds.Keep(handle->Id, fd);
  handle->Users.store(static_cast<int>(files.size() + subdirectories.size()) + 1);
  uint32_t leaf_start = static_cast<uint32_t>(directory.Name.size());
  AddFiles(directory, files, handle);
  for (const std::string& name : subdirectories) {
    NodePtr child = NewDirectory(std::string(directory.Name) + name + "/", directory.Dir->Pattern);
    child->Dir->Position = directory.Dir->Position;
    child->Dir->Position.push_back(static_cast<uint32_t>(directory.Dir->Children.size()));
    child->Parent = handle;
    child->LeafStart = leaf_start;
    child->Dir->Filter = directory.Dir->Filter;
    child->Dir->Ignore = directory.Dir->Ignore;
    directory.Dir->Children.push_back(std::move(child));
  }
  return handle;
}

}  // namespace grepcom
