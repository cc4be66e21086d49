// The thread pool and the ordered printer. Workers take listings, files and slices from the work
// queue (work_queue.h) in output order; a file larger than one slice is cut into slices that
// other threads take first, so one big file is searched on all cores too. Each node is marked
// ready with an atomic flag that the printer waits on.
#include "grep/search_run.h"

#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "grep/archive_search.h"
#include "grep/printer.h"
#include "grep/searcher.h"
#include "grep/walker.h"
#include "grep/work_queue.h"

namespace grepcom {

namespace {

class OrderedPrinter;

// The message for a file that could not be read.
std::string ReadError(const WalkNode& node, const std::string& reason) {
  return "cannot read " + std::string(node.Name) + ": " + reason;
}

// Why WalkNode::OpenAgain failed.
std::string OpenAgainError() {
  return errno == ESTALE ? std::string("it was replaced while it was searched")
                         : std::strerror(errno);
}

// The buffers of printed slices of big files, kept for the slices searched next: new ones would
// come from the system and go back to it for every slice, each page faulted in and cleared
// anew. As many are kept as slices are searched ahead of the printing.
class SliceBuffers {
 public:
  struct Set {
    std::string Text;
    std::vector<LineRecord> Lines;
    std::string Output;
  };
  explicit SliceBuffers(size_t keep) : keep_(keep) {}
  Set Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      return {};
    }
    Set set = std::move(free_.back());
    free_.pop_back();
    return set;
  }
  void Give(std::string& text, std::vector<LineRecord>& lines, std::string& output) {
    Set set{std::move(text), std::move(lines), std::move(output)};
    set.Text.clear();
    set.Lines.clear();
    // Output keeps its size: the next slice's lines overwrite it (Printer::FormatSlice), with
    // no page of it filled with zeros first.
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.size() < keep_) {
      free_.push_back(std::move(set));
    }
  }

 private:
  size_t keep_;
  std::mutex mutex_;
  std::vector<Set> free_;
};

class Worker {
 public:
  Worker(const Options& options, const Matcher& matcher, WorkQueue& queue,
         const ExcludedPlaces& excluded, OrderedPrinter& printer, SliceBuffers& buffers,
         bool terminal_safe)
      : options_(options),
        queue_(queue),
        buffers_(buffers),
        excluded_(excluded),
        printer_(printer),
        formatter_(options, terminal_safe),
        scanner_(matcher.NewScanner()) {
    // Made here, on the starting thread, so that every scratch space comes from one allocator
    // arena: made on the workers' threads they cost an arena each.
    if (scanner_) {
      searcher_ = std::make_unique<Searcher>(*scanner_, ModeFor(options));
    }
  }

  bool Usable() const { return searcher_ != nullptr; }

  // Announce a finished node or slice; defined below the printer, which they may set printing.
  void MarkReady(WalkNode& node);
  void SliceReady(WalkNode& node, uint32_t slice);

  void Run() {
    // A descriptor table of the thread's own: opening and closing a file take the table's
    // lock, which on a shared table many threads that each open thousands of small files
    // wait for most of the time. No descriptor is handed between threads, so it works the
    // same if the system refuses.
    unshare(CLONE_FILES);
    std::vector<Task> tasks;
    while (queue_.Pop(tasks)) {
      RunTasks(tasks);
    }
  }

  void RunTasks(const std::vector<Task>& tasks) {
    for (size_t k = 0; k < tasks.size(); ++k) {
      const Task& task = tasks[k];
      WalkNode& node = *task.Node;
      if (k > 0 && task.Slice == 0 && task.Position != nullptr && queue_.FilesPaused()) {
        // The files searched so far hold enough output; the rest wait their turn.
        queue_.GiveBack(tasks, k);
        return;
      }
      if (node.Type == WalkNode::Kind::kDirectory) {
        List(node);
      } else if (task.Slice == 0) {
        Open(node);
      } else {
        SearchSlice(node, task.Slice);
      }
    }
  }

 private:
  void List(WalkNode& node) {
    char* entries = searcher_ ? searcher_->Room(Searcher::kPiece) : nullptr;
    if (entries == nullptr) {
      fallback_entries_.resize(Searcher::kPiece);
      entries = fallback_entries_.data();
    }
    DirectoryHandle* handle =
        ListDirectory(node, options_.Recurse, excluded_, entries, Searcher::kPiece);
    std::vector<Task> files;
    std::vector<Task> directories;
    for (auto& child : node.Dir->Children) {
      (child->Type == WalkNode::Kind::kFile ? files : directories)
          .push_back({child.get(), 0, &node.Dir->Position});
    }
    // Both pushed before the node is ready: once it is, the printer may free it.
    queue_.FilesFound(static_cast<int64_t>(files.size()));
    queue_.PushFiles(node.Dir->Position, files);
    queue_.PushDirectories(directories);
    ReleaseDirectory(handle);
    MarkReady(node);
  }

  void Open(WalkNode& node) {
    // A FIFO, a device or a file that reports no size (a trace pipe) named on the command line
    // may never end: the printer opens and reads it when its turn comes. It is not opened here,
    // as a FIFO's writer would take this open for its reader.
    struct stat named;
    if (node.Explicit && stat(node.OpenPath().c_str(), &named) == 0 &&
        ((!S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) ||
         (S_ISREG(named.st_mode) && named.st_size == 0))) {
      LeaveToPrinter(node, named);
      return;
    }
    // Non-blocking, so that a FIFO put in a regular file's place cannot stall the thread.
    int fd = node.Open(O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    size_t preloaded = 0;
    if (fd >= 0 && !node.Explicit && searcher_) {
      // A listed file is regular, and most are smaller than one piece: a short first read
      // says so without asking for the size.
      ssize_t got = searcher_->ReadFirstPiece(fd);
      if (got < 0) {
        node.Error = ReadError(node, std::strerror(errno));
        close(fd);
        Finish(node);
        return;
      }
      preloaded = static_cast<size_t>(got);
      if (options_.Archives && LooksLikeArchive(searcher_->Room(0), preloaded) &&
          SearchInside(node, fd)) {
        return;
      }
      if (preloaded < Searcher::kPiece) {
        // Searched into the worker's own result, whose buffers serve file after file.
        current_.Name = node.Result.Name;
        current_.Units.resize(1);
        UnitRange range;
        range.FileSize = preloaded;
        Search(fd, range, current_.Units[0], node, preloaded);
        close(fd);
        Finish(node, current_);
        return;
      }
    }
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
      node.Error = ReadError(node, std::strerror(errno));
      if (fd >= 0) {
        close(fd);
      }
      Finish(node);
      return;
    }
    // The capture of this search's own output, or a link to it, is passed over in silence
    // (the listing already left it out of a directory).
    if (node.Explicit && (excluded_.IsFile(info.st_dev, info.st_ino) ||
                          excluded_.HoldsPath(std::string(node.Name)))) {
      close(fd);
      Finish(node);
      return;
    }
    // A regular file that reports no size may still hold text (/proc, sysfs): it is read to
    // its end like a pipe, by the printer, as a long line's copy is read back on the thread
    // that made it.
    bool sizeless = S_ISREG(info.st_mode) && info.st_size == 0;
    if (options_.Archives && node.Explicit && S_ISREG(info.st_mode) && !sizeless && searcher_) {
      char head[512];
      ssize_t got = pread(fd, head, sizeof head, 0);
      if (got > 0 && LooksLikeArchive(head, static_cast<size_t>(got)) && SearchInside(node, fd)) {
        return;
      }
    }
    if ((node.Explicit && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) || sizeless) {
      close(fd);
      LeaveToPrinter(node, info);
      return;
    }
    if (!S_ISREG(info.st_mode)) {
      close(fd);
      Finish(node);
      return;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    node.Device = info.st_dev;
    node.Inode = info.st_ino;
    // Lines to print stream out slice by slice; counts and names need every slice at once,
    // and hold no text.
    // With context lines a file is searched in one piece, as the lines around a selected one
    // may lie in the slice before or after.
    bool whole = ModeFor(options_).Context >= 0;
    node.Streaming = size > Searcher::kSliceSize && !whole &&
                     ModeFor(options_).What == SearchMode::Collect::kLines && !options_.Verbose;
    node.SliceSize = node.Streaming ? Searcher::kStreamSliceSize
                     : whole        ? UINT64_MAX
                                    : Searcher::kSliceSize;
    uint64_t slices = size <= node.SliceSize ? 1 : (size + node.SliceSize - 1) / node.SliceSize;
    node.Fd = fd;
    node.Size = size;
    node.Result.Units.resize(slices);
    node.Pending.store(static_cast<int>(slices), std::memory_order_relaxed);
    uint64_t queued = slices;
    if (node.Streaming) {
      node.SliceDone = std::make_unique<std::atomic<int>[]>(slices);
      node.SliceOutput = std::make_unique<std::string[]>(slices);
      queued = std::min<uint64_t>(slices, 1 + queue_.SliceWindow());
      node.SlicesQueued = static_cast<uint32_t>(queued);
    }
    std::vector<Task> others;
    for (uint64_t k = 1; k < queued; ++k) {
      others.push_back({&node, static_cast<uint32_t>(k)});
    }
    if (!others.empty()) {
      queue_.PushSlices(others);
    }
    SearchSlice(node, 0, preloaded);
  }

  void LeaveToPrinter(WalkNode& node, const struct stat& info) {
    if (node.Explicit && (excluded_.IsFile(info.st_dev, info.st_ino) ||
                          excluded_.HoldsPath(std::string(node.Name)))) {
      Finish(node);
      return;
    }
    node.Device = info.st_dev;
    node.Inode = info.st_ino;
    node.ReadWhenPrinted = true;
    MarkReady(node);
  }

  // Slice 0 is searched with the descriptor the file was opened with; the others open the file
  // again on their own thread.
  void SearchSlice(WalkNode& node, uint32_t slice, size_t preloaded = 0) {
    int fd = node.Fd;
    if (slice != 0) {
      fd = node.Stop.load(std::memory_order_relaxed) ? -1 : node.OpenAgain();
      if (fd < 0 && !node.Stop.load(std::memory_order_relaxed)) {
        node.Result.Units[slice].Error = OpenAgainError();
      }
    }
    SearchSliceOf(node, slice, fd, preloaded);
    if (fd >= 0) {
      close(fd);
    }
    if (slice == 0) {
      node.Fd = -1;
    }
    SliceDone(node, slice);
  }

  void SearchSliceOf(WalkNode& node, uint32_t slice, int fd, size_t preloaded) {
    uint64_t slices = node.Result.Units.size();
    UnitRange range;
    range.FileSize = node.Size;
    range.Start = slice * node.SliceSize;
    range.End = slice + 1 == slices ? UINT64_MAX : range.Start + node.SliceSize;
    if (node.Streaming) {
      // Room for every line of the slice, taken from the system only as it is filled, so
      // that a slice of many matching lines is not copied over and over as it grows.
      SliceBuffers::Set set = buffers_.Take();
      UnitResult& unit = node.Result.Units[slice];
      unit.Text = std::move(set.Text);
      unit.Lines = std::move(set.Lines);
      node.SliceOutput[slice] = std::move(set.Output);
      unit.Text.reserve(node.SliceSize + node.SliceSize / 8);
      unit.Lines.reserve(node.SliceSize / 32);
    }
    if (fd >= 0 && !node.Stop.load(std::memory_order_relaxed)) {
      Search(fd, range, node.Result.Units[slice], node, preloaded);
    }
    if (node.Streaming) {
      // Formatted here, on all threads at once, the lines go out in order as they stand.
      formatter_.FormatSlice(node.Result.Name, node.Result.Units[slice], node.SliceOutput[slice]);
    }
  }

  void SliceDone(WalkNode& node, uint32_t slice) {
    if (node.Streaming) {
      if (slice == 0) {
        node.SliceDone[0].store(1, std::memory_order_seq_cst);
        MarkReady(node);
      } else {
        SliceReady(node, slice);
      }
      return;
    }
    if (node.Pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      CompleteLineCounts(node);
      Finish(node);
    }
  }

  // A compressed file or an archive: its members are searched and formatted here, one after
  // the other, and the file is done. False when it only began like one; nothing is done then.
  bool SearchInside(WalkNode& node, int fd) {
    std::string output;
    ArchiveOutput how;
    how.MaxOutput = kHeldArchiveOutput;
    ArchiveOutcome inside = SearchArchive(fd, node.Name, *searcher_, formatter_, output, how);
    if (inside.NotAnArchive) {
      return false;
    }
    if (inside.TooMuchOutput) {
      // Too much to hold until its turn: the printer searches it again then, opening it on its
      // own thread (a worker's descriptors are its own).
      struct stat info;
      if (fstat(fd, &info) == 0) {
        node.Device = info.st_dev;
        node.Inode = info.st_ino;
      }
      close(fd);
      node.ReadWhenPrinted = true;
      node.ArchiveWhenPrinted = true;
      MarkReady(node);
      return true;
    }
    close(fd);
    for (const std::string& error : inside.Errors) {
      AddError(node, error);
    }
    node.Output = std::move(output);
    node.Selected = inside.Selected;
    node.Formatted = true;
    queue_.OutputHeld(static_cast<int64_t>(node.Output.size()));
    MarkReady(node);
    return true;
  }

  // The printer may reach a file only much later, so the file's output is made here, on the
  // worker, and only its bytes are kept meanwhile; most files match nothing and keep none.
  // Long lines are read back piece by piece as they are printed, never held, so a file that
  // has any is left to the printer, its result kept tight; a read error is taken into the node
  // either way.
  void Finish(WalkNode& node) { Finish(node, node.Result); }

  // `result` is the node's own or the worker's current one, which is left empty for the next
  // file with its buffers kept, unless they have grown large.
  void Finish(WalkNode& node, FileResult& result) {
    std::vector<UnitResult>& units = result.Units;
    for (const UnitResult& unit : units) {
      if (!unit.Error.empty()) {
        if (node.Error.empty()) {
          node.Error = ReadError(node, unit.Error);
        }
        break;
      }
    }
    bool long_lines = false;
    for (const UnitResult& unit : units) {
      long_lines = long_lines || !unit.LongLines.empty();
    }
    if (long_lines) {
      for (UnitResult& unit : units) {
        unit.Text.shrink_to_fit();
        unit.Lines.shrink_to_fit();
      }
      if (&result != &node.Result) {
        node.Result.Units = std::move(units);
        units.clear();
      }
      MarkReady(node);
      return;
    }
    // Made at its size, as it is held until printed. A small one is given one of a few sizes:
    // it is freed by whichever thread prints it, and the allocator keeps a few freed blocks of
    // each size per thread, which over many sizes and threads adds up to megabytes.
    node.OpensGroup = formatter_.PrintsGroups(result);
    size_t hint = formatter_.SizeHint(result);
    if (hint > 0 && hint < kSmallOutput) {
      hint = std::bit_ceil(hint + 1) - 1;
    }
    if (hint > 0) {
      node.Output.reserve(hint);
    }
    node.Selected = formatter_.Print(result, node.Output);
    if (node.Output.size() >= kSmallOutput &&
        node.Output.capacity() > node.Output.size() + node.Output.size() / 8 + 64) {
      node.Output.shrink_to_fit();
    }
    node.Formatted = true;
    queue_.OutputHeld(static_cast<int64_t>(node.Output.size()));
    if (&result == &node.Result) {
      units.clear();
      units.shrink_to_fit();
    } else {
      for (UnitResult& unit : units) {
        Reuse(unit);
      }
    }
    MarkReady(node);
  }

  // Empties a result for the next file, keeping buffers of an ordinary size.
  static void Reuse(UnitResult& unit) {
    std::string text = std::move(unit.Text);
    std::vector<LineRecord> lines = std::move(unit.Lines);
    unit = UnitResult{};
    text.clear();
    lines.clear();
    if (text.capacity() <= kKeptCapacity) {
      unit.Text = std::move(text);
    }
    if (lines.capacity() * sizeof(LineRecord) <= kKeptCapacity) {
      unit.Lines = std::move(lines);
    }
  }

  // Slices of a file in a tree leave their line ends uncounted; only when a later slice shows
  // numbered lines are the slices before it counted, which in a tree is rare.
  void CompleteLineCounts(WalkNode& node) {
    std::vector<UnitResult>& units = node.Result.Units;
    size_t last_with_lines = 0;
    for (size_t k = 0; k < units.size(); ++k) {
      if (!units[k].Lines.empty()) {
        last_with_lines = k;
      }
    }
    int fd = -1;
    for (size_t k = 0; k < last_with_lines; ++k) {
      if (!units[k].NewlinesKnown && searcher_) {
        if (fd < 0 && (fd = node.OpenAgain()) < 0) {
          units[k].Error = OpenAgainError();
          break;
        }
        units[k].Newlines =
            searcher_->CountLineEnds(fd, units[k].OwnedStart, units[k].OwnedEnd, units[k].Error);
        units[k].NewlinesKnown = true;
      }
    }
    if (fd >= 0) {
      close(fd);
    }
  }

  void Search(int fd, const UnitRange& range, UnitResult& unit, WalkNode& node,
              size_t preloaded = 0) {
    if (!searcher_) {
      unit.Error = "cannot set up the search engine";
      return;
    }
    // A file named on the command line is likely one big file: count its slices' lines as they
    // are searched, on all threads at once.
    searcher_->SearchFile(fd, range, unit, &node.Stop, node.Explicit || node.Streaming, preloaded);
    if (unit.Source) {
      // Long lines are read back by the printing thread, which opens the file itself.
      unit.Source->ReopenByName(std::string(node.Name), node.Device, node.Inode);
    }
    if (unit.Stopped) {
      node.Stop.store(true, std::memory_order_relaxed);
    }
  }

  const Options& options_;
  WorkQueue& queue_;
  SliceBuffers& buffers_;
  const ExcludedPlaces& excluded_;
  OrderedPrinter& printer_;
  Printer formatter_;
  // The result of the small file being searched, whose buffers serve the next file too unless
  // they grew past this.
  static constexpr size_t kKeptCapacity = 16 * 1024;
  static constexpr size_t kSmallOutput = 1024;
  static constexpr size_t kHeldArchiveOutput = 8 * 1024 * 1024;
  FileResult current_;
  std::vector<char> fallback_entries_;  // when there is no searcher to lend its buffer
  std::unique_ptr<Scanner> scanner_;
  std::unique_ptr<Searcher> searcher_;
};

// Searches an input that is read once to its end (standard input, a FIFO, a device), which may
// never end: lines to print go out as they gather, so memory stays bounded; counts and the
// verbose form keep no text anyway. A read error goes to `complain` before the last lines are
// printed, and reading stops once the output has failed. Returns the lines selected.
uint64_t SearchToEnd(int fd, FileResult& file, const Options& options, Searcher* searcher,
                     const Printer& printer, Output& out,
                     const std::function<void(const std::string&)>& complain,
                     bool* groups_printed = nullptr) {
  file.Units.assign(1, UnitResult{});
  UnitResult& unit = file.Units[0];
  bool streaming = ModeFor(options).What == SearchMode::Collect::kLines && !options.Verbose;
  Printer::Stream stream;
  if (groups_printed != nullptr && options.UnixFormat) {
    stream.Printed.Any = *groups_printed;
  }
  std::atomic<bool> stop{false};
  auto drain = [&](UnitResult& part) {
    printer.PrintPart(file.Name, part, stream, out.Buffer());
    part.Lines.clear();
    part.Context.clear();
    part.LongLines.clear();
    part.Text.clear();
    out.FlushIfLarge();
    if (out.Failed()) {
      stop.store(true, std::memory_order_relaxed);
    }
  };
  if (searcher == nullptr) {
    unit.Error = "cannot set up the search engine";
  } else {
    UnitRange range;
    range.Seekable = false;
    if (streaming) {
      searcher->SetDrain(drain);
    }
    searcher->SearchFile(fd, range, unit, &stop);
    searcher->SetDrain(nullptr);
  }
  if (!unit.Error.empty()) {
    complain(unit.Error);
  }
  if (!streaming) {
    return printer.Print(file, out.Buffer());
  }
  drain(unit);
  stream.BinarySelected = unit.Binary ? unit.Selected - stream.Selected : 0;
  printer.FinishStream(file.Name, stream, out.Buffer());
  if (groups_printed != nullptr && options.UnixFormat) {
    *groups_printed = stream.Printed.Any;
  }
  return unit.Selected;
}

// Prints the walk's tree in order from whichever thread makes the next node ready: that thread
// prints every node that is ready from there on and stops at the first that is not, naming it.
// The worker that finishes the named node takes over. Nobody sleeps waiting for a node, so a
// search makes no wake-up per file; only an idle worker waits, in the work queue.
class OrderedPrinter {
 public:
  OrderedPrinter(const Options& options, const Matcher& matcher, Output& out, bool terminal_safe,
                 RunOutcome& outcome, WorkQueue& queue, SliceBuffers& buffers,
                 std::vector<NodePtr>& roots)
      : options_(options),
        matcher_(matcher),
        printer_(options, terminal_safe),
        out_(out),
        outcome_(outcome),
        queue_(queue),
        buffers_(buffers),
        roots_(roots) {
    stack_.push_back({nullptr, 0});
    printer_.SetDrain([this] { out_.FlushIfLarge(); });
  }

  // Called once `node` is ready. Readiness is stored before the printer's mark is looked at,
  // and the printer stores its mark before it looks at readiness again, so one of the two sees
  // the other; a stale mark only costs a look.
  void NodeReady(WalkNode& node) {
    node.Ready.store(1, std::memory_order_seq_cst);
    if (blocked_on_.load(std::memory_order_seq_cst) == &node) {
      Pump();
    }
  }

  void SliceReady(WalkNode& node, uint32_t slice) {
    node.SliceDone[slice].store(1, std::memory_order_seq_cst);
    if (blocked_on_.load(std::memory_order_seq_cst) == &node) {
      Pump();
    }
  }

  // Prints what is ready, unless another thread is printing, which then sees the news itself.
  void Pump() {
    pending_.store(true, std::memory_order_seq_cst);
    while (pending_.load(std::memory_order_seq_cst)) {
      std::unique_lock<std::mutex> lock(print_mutex_, std::try_to_lock);
      if (!lock.owns_lock()) {
        return;
      }
      pending_.store(false, std::memory_order_seq_cst);
      if (!done_ && Advance()) {
        std::lock_guard<std::mutex> guard(done_mutex_);
        done_ = true;
        finished_.notify_all();
      }
    }
  }

  bool Done() {
    std::lock_guard<std::mutex> guard(done_mutex_);
    return done_;
  }
  void WaitDone() {
    std::unique_lock<std::mutex> lock(done_mutex_);
    finished_.wait(lock, [this] { return done_; });
  }

 private:
  struct Frame {
    WalkNode* Directory;  // null for the roots
    size_t Next;
  };

  // Prints ready nodes in order; true once all are printed or output has failed.
  bool Advance() {
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      auto& list = top.Directory ? top.Directory->Dir->Children : roots_;
      if (top.Next == list.size()) {
        stack_.pop_back();
        if (!stack_.empty()) {
          Frame& parent = stack_.back();
          auto& siblings = parent.Directory ? parent.Directory->Dir->Children : roots_;
          siblings[parent.Next++].reset();
        }
        continue;
      }
      WalkNode& node = *list[top.Next];
      if (node.Ready.load(std::memory_order_acquire) == 0) {
        blocked_on_.store(&node, std::memory_order_seq_cst);
        if (node.Ready.load(std::memory_order_seq_cst) == 0) {
          if (node.Type == WalkNode::Kind::kDirectory) {
            queue_.Want(&node);
          } else {
            queue_.WantFile();
          }
          out_.Flush();  // show what is done while the rest is searched
          return out_.Failed();
        }
      }
      switch (node.Type) {
        case WalkNode::Kind::kMaskEnd:
          if (files_seen_ == 0) {
            printer_.PrintNoFiles(node.Name, out_.Buffer());
          }
          files_seen_ = 0;
          ++top.Next;
          break;
        case WalkNode::Kind::kDirectory:
          ReportError(node);
          stack_.push_back({&node, 0});
          break;
        case WalkNode::Kind::kFile:
          if (node.ReadWhenPrinted) {
            ReadAndPrint(node);
          } else if (node.Streaming) {
            if (!StreamFile(node)) {
              return out_.Failed();
            }
          } else {
            PrintFile(node);
          }
          list[top.Next++].reset();
          break;
      }
      out_.FlushIfLarge();
      if (out_.Failed()) {
        return true;
      }
    }
    blocked_on_.store(nullptr, std::memory_order_seq_cst);
    out_.Flush();
    outcome_.AnyError = outcome_.AnyError || printer_.ReadBackFailed();
    return true;
  }

  void PrintFile(WalkNode& node) {
    ++files_seen_;
    ReportError(node);
    bool opens_group = node.Formatted ? node.OpensGroup : printer_.PrintsGroups(node.Result);
    if (opens_group && options_.UnixFormat) {
      if (groups_printed_) {
        out_.Buffer() += "--\n";
      }
      groups_printed_ = true;
    }
    if (node.Formatted) {
      out_.Append(node.Output);
      if (node.Selected > 0) {
        outcome_.AnySelected = true;
      }
      queue_.FilePrinted(static_cast<int64_t>(node.Output.size()));
      return;
    }
    if (printer_.Print(node.Result, out_.Buffer()) > 0) {
      outcome_.AnySelected = true;
    }
    queue_.FilePrinted(0);
  }

  // Reads a FIFO or device to its end with its lines going straight out: everything before it
  // is printed, and nothing behind it can be until it ends. The workers search on meanwhile.
  void ReadAndPrint(WalkNode& node) {
    ++files_seen_;
    ReportError(node);
    if (!searcher_) {
      scanner_ = matcher_.NewScanner();
      if (scanner_) {
        searcher_ = std::make_unique<Searcher>(*scanner_, ModeFor(options_));
      }
    }
    out_.Flush();  // what is printed shows while the input is awaited
    node.Fd = node.OpenAgain();
    if (node.Fd < 0) {
      node.Error = ReadError(node, OpenAgainError());
      ReportError(node);
      queue_.FilePrinted(0);
      return;
    }
    if (node.ArchiveWhenPrinted) {
      PrintArchive(node);
      return;
    }
    // Opened without waiting, a FIFO reads as ended until a writer comes; it is waited for
    // here, as a blocking open would.
    pollfd ready = {node.Fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
    fcntl(node.Fd, F_SETFL, fcntl(node.Fd, F_GETFL) & ~O_NONBLOCK);
    auto complain = [&](const std::string& error) {
      node.Error = ReadError(node, error);
      ReportError(node);
    };
    if (SearchToEnd(node.Fd, node.Result, options_, searcher_.get(), printer_, out_, complain,
                    &groups_printed_) > 0) {
      outcome_.AnySelected = true;
    }
    close(node.Fd);
    node.Fd = -1;
    queue_.FilePrinted(0);
  }

  // Searches an archive with its output going straight out.
  void PrintArchive(WalkNode& node) {
    ArchiveOutput how;
    how.StreamLines = ModeFor(options_).What == SearchMode::Collect::kLines && !options_.Verbose;
    how.Flush = [this] { out_.FlushIfLarge(); };
    ArchiveOutcome inside;
    if (searcher_) {
      inside = SearchArchive(node.Fd, node.Name, *searcher_, printer_, out_.Buffer(), how);
    } else {
      inside.Errors.push_back(ReadError(node, "cannot set up the search engine"));
    }
    for (const std::string& error : inside.Errors) {
      AddError(node, error);
    }
    ReportError(node);
    if (inside.Selected > 0) {
      outcome_.AnySelected = true;
    }
    close(node.Fd);
    node.Fd = -1;
    queue_.FilePrinted(0);
  }

  // Prints the slices of a streaming file that are done; false when it waits for one.
  bool StreamFile(WalkNode& node) {
    std::vector<UnitResult>& units = node.Result.Units;
    if (node.SlicesPrinted == 0 && !stream_started_) {
      ++files_seen_;
      ReportError(node);
      stream_ = Printer::Stream{};
      stream_started_ = true;
    }
    while (node.SlicesPrinted < units.size()) {
      uint32_t k = node.SlicesPrinted;
      if (node.SliceDone[k].load(std::memory_order_acquire) == 0) {
        blocked_on_.store(&node, std::memory_order_seq_cst);
        if (node.SliceDone[k].load(std::memory_order_seq_cst) == 0) {
          out_.Flush();
          return false;
        }
      }
      UnitResult& unit = units[k];
      if (!unit.Error.empty() && !stream_failed_) {
        node.Error = ReadError(node, unit.Error);
        ReportError(node);
        stream_failed_ = true;
      }
      printer_.PrintSlice(node.Result.Name, unit, stream_, out_.Buffer());
      out_.Write(node.SliceOutput[k]);
      buffers_.Give(unit.Text, unit.Lines, node.SliceOutput[k]);
      unit = UnitResult{};
      ++node.SlicesPrinted;
      if (node.SlicesQueued < units.size()) {
        queue_.PushSlices({{&node, node.SlicesQueued++}});
      }
      out_.FlushIfLarge();
    }
    printer_.FinishStream(node.Result.Name, stream_, out_.Buffer());
    if (stream_.Selected > 0) {
      outcome_.AnySelected = true;
    }
    stream_started_ = false;
    stream_failed_ = false;
    queue_.FilePrinted(0);
    return true;
  }

  void ReportError(WalkNode& node) {
    if (node.Error.empty()) {
      return;
    }
    outcome_.AnyError = true;
    out_.Flush();
    std::string_view errors = node.Error;
    for (size_t end; (end = errors.find('\0')) != std::string_view::npos;) {
      Complain(errors.substr(0, end));
      errors.remove_prefix(end + 1);
    }
    Complain(errors);
    node.Error.clear();
  }

  const Options& options_;
  const Matcher& matcher_;
  Printer printer_;
  std::unique_ptr<Scanner> scanner_;  // for FIFOs and devices, made at the first
  std::unique_ptr<Searcher> searcher_;
  Output& out_;
  RunOutcome& outcome_;
  WorkQueue& queue_;
  SliceBuffers& buffers_;
  std::vector<NodePtr>& roots_;
  std::vector<Frame> stack_;
  uint64_t files_seen_ = 0;
  Printer::Stream stream_;  // the streaming file being printed
  bool stream_started_ = false;
  bool stream_failed_ = false;
  bool groups_printed_ = false;  // context groups went out, in the UNIX format
  std::mutex print_mutex_;
  std::atomic<bool> pending_{false};
  std::atomic<const WalkNode*> blocked_on_{nullptr};
  std::mutex done_mutex_;
  std::condition_variable finished_;
  bool done_ = false;
};

void Worker::MarkReady(WalkNode& node) {
  if (node.Type == WalkNode::Kind::kFile) {
    queue_.FileDone();
  }
  printer_.NodeReady(node);
}
void Worker::SliceReady(WalkNode& node, uint32_t slice) { printer_.SliceReady(node, slice); }

// Standard input, searched on the calling thread.
RunOutcome SearchStandardInput(const Options& options, const Matcher& matcher, Output& out,
                               bool terminal_safe) {
  RunOutcome outcome;
  std::unique_ptr<Scanner> scanner = matcher.NewScanner();
  std::unique_ptr<Searcher> searcher;
  if (scanner) {
    searcher = std::make_unique<Searcher>(*scanner, ModeFor(options));
  }
  Printer printer(options, terminal_safe);
  printer.SetDrain([&out] { out.FlushIfLarge(); });
  FileResult file;
  file.Name = "(standard input)";
  auto complain = [&](const std::string& error) {
    Complain("cannot read standard input: " + error);
    outcome.AnyError = true;
  };
  outcome.AnySelected = SearchToEnd(0, file, options, searcher.get(), printer, out, complain) > 0;
  out.Close();
  return outcome;
}

// Address space a worker takes whether it uses it or not: its stack, and the slices of a big
// file searched ahead of the printing (about one a worker), each with room for all its lines
// and for their output form.
constexpr size_t kWorkerStack = 1024 * 1024;
constexpr uint64_t kWorkerRoom = 16 * 1024 * 1024;
// The allocator reserves this much address space for each arena it adds for a thread.
constexpr uint64_t kArenaRoom = 64 * 1024 * 1024;

// The address space mapped now, or 0 when it cannot be told.
uint64_t MappedBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) {
    return 0;
  }
  unsigned long long pages = 0;
  if (std::fscanf(statm, "%llu", &pages) != 1) {
    pages = 0;
  }
  std::fclose(statm);
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A worker needs little stack, and the default (the stack limit, often 8 MB) counts in full
// against an address-space limit. Under such a limit (ulimit -v) the allocator's arenas are
// shared, as an arena of each thread's own would reserve more than a small limit has, and the
// workers are as many as the room left fits, so the need stays bounded on any number of cores.
unsigned WorkersThatFit(unsigned threads) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, kWorkerStack) == 0) {
      pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return threads;
  }
  uint64_t room = limit.rlim_cur;
  mallopt(M_ARENA_MAX, static_cast<int>(std::min<uint64_t>(1 + room / 4 / kArenaRoom, 64)));
  uint64_t used = MappedBytes();
  uint64_t left = room > used ? room - used : 0;
  return static_cast<unsigned>(std::clamp<uint64_t>(left / kWorkerRoom, 1, threads));
}

}  // namespace

RunOutcome RunSearch(const Options& options, const Matcher& matcher,
                     const std::vector<std::string>& masks, Output& out, bool terminal_safe,
                     unsigned threads) {
  if (masks.empty()) {
    return SearchStandardInput(options, matcher, out, terminal_safe);
  }
  if (threads == 0) {
    // The cores this process may run on, which under taskset or a container can be fewer than
    // the machine has.
    cpu_set_t allowed;
    threads = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                  ? static_cast<unsigned>(CPU_COUNT(&allowed))
                  : std::thread::hardware_concurrency();
    threads = std::max(1u, threads);
  }
  WalkFilter filter;
  std::vector<std::string> includes;
  if (auto error = WalkFilter::FromMasks(masks, options.IgnoreFiles, filter, includes)) {
    Complain(*error);
    out.Close();
    return {false, true};
  }
  threads = WorkersThatFit(threads);
  ExcludedPlaces excluded = ExcludedPlaces::FromEnvironment();
  std::vector<NodePtr> roots =
      ResolveMasks(includes, options.Recurse, filter.Active() ? &filter : nullptr);
  bool any_warning = false;
  for (NodePtr& root : roots) {
    if (root->Dir && filter.Active()) {
      root->Dir->Filter = &filter;
      if (filter.UsesIgnoreFiles()) {
        std::vector<std::string> warnings;
        root->Dir->Ignore =
            IgnoreStackForRoot(std::string(root->Name), root->Name.size(), warnings);
        for (const std::string& warning : warnings) {
          Complain(warning);
          any_warning = true;
        }
      }
    }
  }
  WorkQueue queue;
  queue.SetSliceWindow(std::max(2u, threads));
  std::vector<Task> directories;
  for (size_t k = 0; k < roots.size(); ++k) {
    auto& root = roots[k];
    if (root->Type == WalkNode::Kind::kFile) {
      queue.FilesFound(1);
      queue.PushFiles({static_cast<uint32_t>(k)}, {{root.get(), 0}});
    } else if (root->Type == WalkNode::Kind::kDirectory) {
      directories.push_back({root.get(), 0});
    }
  }
  queue.PushDirectories(directories);
  // Each worker needs its engine scratch space and a thread; when the system refuses either
  // (a memory or process limit), the search goes on with the workers it has, and with none the
  // calling thread does the work itself.
  RunOutcome outcome;
  outcome.AnyError = any_warning;
  SliceBuffers buffers(queue.SliceWindow() + 2);
  OrderedPrinter printer(options, matcher, out, terminal_safe, outcome, queue, buffers, roots);
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < threads; ++k) {
    auto worker = std::make_unique<Worker>(options, matcher, queue, excluded, printer, buffers,
                                           terminal_safe);
    if (!worker->Usable() && k > 0) {
      break;
    }
    workers.push_back(std::move(worker));
  }
  for (auto& worker : workers) {
    try {
      pool.emplace_back([&worker] { worker->Run(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  printer.Pump();
  if (pool.empty()) {
    std::vector<Task> tasks;
    while (!printer.Done()) {
      if (!queue.TryPop(tasks)) {
        printer.Pump();
        if (!queue.TryPop(tasks)) {
          break;
        }
      }
      workers[0]->RunTasks(tasks);
    }
  } else {
    printer.WaitDone();
  }
  out.Close();
  queue.Close();
  for (std::thread& thread : pool) {
    thread.join();
  }
  return outcome;
}

}  // namespace grepcom
