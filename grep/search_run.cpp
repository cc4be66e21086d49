// The thread pool and the ordered printer. Directory listings go to the front of the queue so
// the walk stays ahead of the searching; files go to the back in the order they were found. A
// file larger than one slice is cut into slices that other threads take from the front, so one
// big file is searched on all cores too. Each node is marked ready with an atomic flag that the
// printer waits on.
#include "grep/search_run.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "grep/printer.h"
#include "grep/searcher.h"
#include "grep/walker.h"

namespace grepcom {

namespace {

struct Task {
  WalkNode* Node;
  uint32_t Slice;  // for files: 0 opens the file, others search one slice
};

class WorkQueue {
 public:
  void PushFront(Task task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_front(task);
    }
    ready_.notify_one();
  }
  void PushBack(Task task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(task);
    }
    ready_.notify_one();
  }
  bool Pop(Task& task) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !tasks_.empty(); });
    if (closed_) {
      return false;
    }
    task = tasks_.front();
    tasks_.pop_front();
    return true;
  }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  bool closed_ = false;
};

// Readiness is announced through one shared counter rather than the node itself: once a node is
// ready the printer may free it, so the worker must not touch it after the store.
std::atomic<uint64_t> ready_events{0};

void MarkReady(WalkNode& node) {
  node.Ready.store(1, std::memory_order_release);
  ready_events.fetch_add(1, std::memory_order_release);
  ready_events.notify_all();
}

void WaitReady(const WalkNode& node) {
  while (node.Ready.load(std::memory_order_acquire) == 0) {
    uint64_t seen = ready_events.load(std::memory_order_acquire);
    if (node.Ready.load(std::memory_order_acquire) != 0) {
      break;
    }
    ready_events.wait(seen, std::memory_order_acquire);
  }
}

class Worker {
 public:
  Worker(const Options& options, const Matcher& matcher, WorkQueue& queue)
      : options_(options), queue_(queue), scanner_(matcher.NewScanner()) {
    if (scanner_) {
      searcher_ = std::make_unique<Searcher>(*scanner_, ModeFor(options));
    }
  }

  void Run() {
    Task task;
    while (queue_.Pop(task)) {
      WalkNode& node = *task.Node;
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
    ListDirectory(node, options_.Recurse);
    std::vector<Task> directories;
    for (auto& child : node.Children) {
      if (child->Type == WalkNode::Kind::kFile) {
        queue_.PushBack({child.get(), 0});
      } else {
        directories.push_back({child.get(), 0});
      }
    }
    // Pushed in reverse so that the first subdirectory is listed first.
    for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
      queue_.PushFront(*it);
    }
    MarkReady(node);
  }

  void Open(WalkNode& node) {
    // Non-blocking, so that a FIFO put in a regular file's place cannot stall the thread.
    int fd = open(node.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
      node.Error = "cannot read " + node.Name + ": " + std::strerror(errno);
      if (fd >= 0) {
        close(fd);
      }
      MarkReady(node);
      return;
    }
    if (!S_ISREG(info.st_mode)) {
      if (node.Explicit && !S_ISDIR(info.st_mode)) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        node.Result.Units.resize(1);
        UnitRange range;
        range.Seekable = false;
        Search(fd, range, node.Result.Units[0], node);
      }
      close(fd);
      MarkReady(node);
      return;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    uint64_t slices =
        size <= Searcher::kSliceSize ? 1 : (size + Searcher::kSliceSize - 1) / Searcher::kSliceSize;
    node.Fd = fd;
    node.Size = size;
    node.Result.Units.resize(slices);
    node.Pending.store(static_cast<int>(slices), std::memory_order_relaxed);
    for (uint64_t k = slices - 1; k >= 1; --k) {
      queue_.PushFront({&node, static_cast<uint32_t>(k)});
    }
    SearchSlice(node, 0);
  }

  void SearchSlice(WalkNode& node, uint32_t slice) {
    uint64_t slices = node.Result.Units.size();
    UnitRange range;
    range.FileSize = node.Size;
    range.Start = slice * Searcher::kSliceSize;
    range.End = slice + 1 == slices ? UINT64_MAX : range.Start + Searcher::kSliceSize;
    if (!node.Stop.load(std::memory_order_relaxed)) {
      Search(node.Fd, range, node.Result.Units[slice], node);
    }
    if (node.Pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      close(node.Fd);
      MarkReady(node);
    }
  }

  void Search(int fd, const UnitRange& range, UnitResult& unit, WalkNode& node) {
    if (!searcher_) {
      unit.Error = "cannot set up the search engine";
      return;
    }
    searcher_->SearchFile(fd, range, unit, &node.Stop);
    if (unit.Stopped) {
      node.Stop.store(true, std::memory_order_relaxed);
    }
  }

  const Options& options_;
  WorkQueue& queue_;
  std::unique_ptr<Scanner> scanner_;
  std::unique_ptr<Searcher> searcher_;
};

class OrderedPrinter {
 public:
  OrderedPrinter(const Options& options, Output& out, bool terminal_safe, RunOutcome& outcome)
      : printer_(options, terminal_safe), out_(out), outcome_(outcome) {}

  // Prints `node` and everything below it; false once output has failed.
  bool Visit(WalkNode& node) {
    if (node.Ready.load(std::memory_order_acquire) == 0) {
      out_.Flush();  // show what is done while waiting
      WaitReady(node);
    }
    switch (node.Type) {
      case WalkNode::Kind::kMaskEnd:
        if (files_seen_ == 0) {
          printer_.PrintNoFiles(node.Name, out_.Buffer());
        }
        files_seen_ = 0;
        break;
      case WalkNode::Kind::kDirectory:
        ReportError(node);
        for (auto& child : node.Children) {
          if (!Visit(*child)) {
            return false;
          }
          child.reset();
        }
        break;
      case WalkNode::Kind::kFile:
        ++files_seen_;
        ReportError(node);
        for (const UnitResult& unit : node.Result.Units) {
          if (!unit.Error.empty()) {
            node.Error = "cannot read " + node.Name + ": " + unit.Error;
            ReportError(node);
            break;
          }
        }
        if (printer_.Print(node.Result, out_.Buffer()) > 0) {
          outcome_.AnySelected = true;
        }
        break;
    }
    out_.FlushIfLarge();
    return !out_.Failed();
  }

 private:
  void ReportError(WalkNode& node) {
    if (node.Error.empty()) {
      return;
    }
    outcome_.AnyError = true;
    out_.Flush();
    std::string message = "GREP.COM: " + node.Error + "\n";
    ssize_t ignored = write(2, message.data(), message.size());
    (void)ignored;
    node.Error.clear();
  }

  Printer printer_;
  Output& out_;
  RunOutcome& outcome_;
  uint64_t files_seen_ = 0;
};

RunOutcome SearchStandardInput(const Options& options, const Matcher& matcher, Output& out,
                               bool terminal_safe) {
  RunOutcome outcome;
  std::unique_ptr<Scanner> scanner = matcher.NewScanner();
  FileResult file;
  file.Name = "(standard input)";
  file.Units.resize(1);
  if (!scanner) {
    file.Units[0].Error = "cannot set up the search engine";
  } else {
    Searcher searcher(*scanner, ModeFor(options));
    UnitRange range;
    range.Seekable = false;
    searcher.SearchFile(0, range, file.Units[0]);
  }
  if (!file.Units[0].Error.empty()) {
    std::string message = "GREP.COM: cannot read standard input: " + file.Units[0].Error + "\n";
    ssize_t ignored = write(2, message.data(), message.size());
    (void)ignored;
    outcome.AnyError = true;
  }
  Printer printer(options, terminal_safe);
  outcome.AnySelected = printer.Print(file, out.Buffer()) > 0;
  out.Flush();
  return outcome;
}

}  // namespace

RunOutcome RunSearch(const Options& options, const Matcher& matcher,
                     const std::vector<std::string>& masks, Output& out, bool terminal_safe,
                     unsigned threads) {
  if (masks.empty()) {
    return SearchStandardInput(options, matcher, out, terminal_safe);
  }
  if (threads == 0) {
    threads = std::max(1u, std::thread::hardware_concurrency());
  }
  std::vector<std::unique_ptr<WalkNode>> roots = ResolveMasks(masks, options.Recurse);
  WorkQueue queue;
  for (auto& root : roots) {
    if (root->Type != WalkNode::Kind::kMaskEnd) {
      queue.PushBack({root.get(), 0});
    }
  }
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < threads; ++k) {
    workers.push_back(std::make_unique<Worker>(options, matcher, queue));
  }
  for (auto& worker : workers) {
    pool.emplace_back([&worker] { worker->Run(); });
  }
  RunOutcome outcome;
  OrderedPrinter printer(options, out, terminal_safe, outcome);
  for (auto& root : roots) {
    if (!printer.Visit(*root)) {
      break;
    }
  }
  out.Flush();
  queue.Close();
  for (std::thread& thread : pool) {
    thread.join();
  }
  return outcome;
}

}  // namespace grepcom
