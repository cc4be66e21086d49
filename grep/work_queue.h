// The work queue of a search: directories to list, files to open and slices of big files to
// search, handed to the worker threads in output order (search_run.h), so that the threads work
// on what the printer needs next and little waits in memory to be printed.
#ifndef GREP_WORK_QUEUE_H_
#define GREP_WORK_QUEUE_H_

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "grep/walker.h"

namespace grepcom {

struct Task {
  WalkNode* Node;
  uint32_t Slice;  // for files: 0 opens the file, others search one slice
  // A listed file's directory position (WorkQueue::GiveBack); null for a file named as a root.
  const std::vector<uint32_t>* Position = nullptr;
};

// Directories and files wait in output order (by their directories' positions), so the threads
// always work on what the printer needs next and little is held for printing. The walk runs only
// a bounded distance ahead of the searching; slices of a big file go before everything.
class WorkQueue {
 public:
  static constexpr size_t kLookahead = 256;
  static constexpr size_t kBatch = 8;
  // Files found but not yet printed; past this the walk pauses, a bound on memory should the
  // head of the output be slow. While little output waits, the walk runs further ahead: then
  // the head is slow because the thread searching it lost its core (a busy machine), and the
  // others, which would soon run out of files, search on meanwhile. While output waits, the
  // reader is what is slow, and files found further ahead would only wait too.
  static constexpr int64_t kMaxUnprinted = 4096;
  static constexpr int64_t kMaxUnprintedQuiet = 16384;
  // Output of searched files waiting for its turn to print; past this, files are handed out
  // only as the printer needs them (MayTakeWhilePaused), so a slow reader of many matching
  // lines holds the searching back instead of memory filling up.
  static constexpr int64_t kMaxHeldBytes = 1024 * 1024;

  void PushDirectories(const std::vector<Task>& directories) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Task& task : directories) {
        directories_.emplace(task.Node->Dir->Position, task);
      }
    }
    Wake(directories.size());
  }
  // Files listed from a directory at `position` (or a root's files).
  void PushFiles(const std::vector<uint32_t>& position, const std::vector<Task>& files) {
    if (files.empty()) {
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto& batch = files_[position];
      batch.insert(batch.end(), files.begin(), files.end());
      file_count_ += files.size();
    }
    Wake(files.size());
  }
  void PushSlices(const std::vector<Task>& slices) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slices_.insert(slices_.begin(), slices.begin(), slices.end());
    }
    Wake(slices.size());
  }
  // Takes one slice, or one directory, or a few files, waiting for work; false once closed.
  bool Pop(std::vector<Task>& tasks) {
    tasks.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    ++idle_;
    ready_.wait(lock, [this] { return closed_ || HasWork(); });
    --idle_;
    if (closed_) {
      return false;
    }
    Take(tasks);
    return true;
  }
  // The same without waiting: false when there is nothing to do now.
  bool TryPop(std::vector<Task>& tasks) {
    tasks.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_ || !HasWork()) {
      return false;
    }
    Take(tasks);
    return true;
  }
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // Called by the printer before it waits for a directory that may not be listed yet.
  void Want(WalkNode* directory) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wanted_ = directory->Dir->Position;
    }
    ready_.notify_all();
  }
  // Called by the printer when it stops at a file that is not done; it waits until it prints
  // one. While much output is held, a file goes out with none in flight only while it waits:
  // the printer may also be busy writing to a slow reader, and a file handed out then would
  // only hold its output too, and so on without bound.
  void WantFile() {
    file_wanted_.store(true, std::memory_order_seq_cst);
    if (FilesPaused()) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      ready_.notify_all();
    }
  }
  // The files of a batch from `from` on, not begun, go back to the front of the queue: held
  // output passed its bound while the batch was searched.
  void GiveBack(const std::vector<Task>& tasks, size_t from) {
    int64_t count = static_cast<int64_t>(tasks.size() - from);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Other batches of the same directory may have come back first: each file goes to its
      // place, and a directory's nodes lie in one block in output order.
      for (size_t k = from; k < tasks.size(); ++k) {
        auto& queued = files_[*tasks[k].Position];
        auto place = std::lower_bound(
            queued.begin(), queued.end(), tasks[k],
            [](const Task& a, const Task& b) { return std::less<>()(a.Node, b.Node); });
        queued.insert(place, tasks[k]);
      }
      file_count_ += static_cast<size_t>(count);
    }
    if (in_flight_.fetch_sub(count, std::memory_order_seq_cst) == count) {
      ready_.notify_all();
    }
  }
  bool FilesPaused() const { return held_.load(std::memory_order_relaxed) >= kMaxHeldBytes; }
  // Slices of one big file searched ahead of its printing.
  void SetSliceWindow(uint32_t slices) { slice_window_ = slices; }
  uint32_t SliceWindow() const { return slice_window_; }
  void FilesFound(int64_t count) { unprinted_.fetch_add(count, std::memory_order_relaxed); }
  void FilePrinted(int64_t held_bytes) {
    file_wanted_.store(false, std::memory_order_seq_cst);
    int64_t unprinted = unprinted_.fetch_sub(1, std::memory_order_relaxed);
    bool walk_resumes = unprinted == kMaxUnprinted || unprinted == kMaxUnprintedQuiet;
    bool files_resume = false;
    if (held_bytes > 0) {
      int64_t before = held_.fetch_sub(held_bytes, std::memory_order_relaxed);
      files_resume = before >= kMaxHeldBytes && before - held_bytes < kMaxHeldBytes;
      // The walk may run further ahead again.
      files_resume =
          files_resume || (before >= kMaxHeldBytes / 4 && before - held_bytes < kMaxHeldBytes / 4);
    }
    if (walk_resumes || files_resume) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      ready_.notify_all();
    }
  }
  // Output made for a file ahead of its printing; FilePrinted gives it back.
  void OutputHeld(int64_t bytes) { held_.fetch_add(bytes, std::memory_order_relaxed); }
  // A file handed out is done (searched, and its output held if it has any).
  void FileDone() {
    if (in_flight_.fetch_sub(1, std::memory_order_seq_cst) == 1 && FilesPaused()) {
      { std::lock_guard<std::mutex> lock(mutex_); }
      ready_.notify_all();
    }
  }

 private:
  // Wakes no more idle workers than there is new work for; waking all on every push costs more
  // in the scheduler than the work itself.
  void Wake(size_t tasks) {
    size_t idle;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      idle = idle_;
    }
    if (tasks >= idle) {
      ready_.notify_all();
    } else {
      for (size_t k = 0; k < tasks; ++k) {
        ready_.notify_one();
      }
    }
  }

  bool HasWork() const {
    return !slices_.empty() || (file_count_ > 0 && (!FilesPaused() || MayTakeWhilePaused())) ||
           (!directories_.empty() && !WalkPaused()) || wanted_.has_value();
  }
  void Take(std::vector<Task>& tasks) {
    if (!slices_.empty()) {
      tasks.push_back(slices_.front());
      slices_.pop_front();
      return;
    }
    if (wanted_) {
      // The printer waits for this directory: list it now, paused or not. It is known by its
      // position, as the node may already be listed, printed and gone.
      auto found = directories_.find(*wanted_);
      wanted_.reset();
      if (found != directories_.end()) {
        tasks.push_back(found->second);
        directories_.erase(found);
        return;
      }
    }
    // Listing goes on while files are held back: the walk is bounded by itself.
    if (!directories_.empty() && !WalkPaused() &&
        (file_count_ < kLookahead || file_count_ == 0 || FilesPaused())) {
      tasks.push_back(directories_.begin()->second);
      directories_.erase(directories_.begin());
      return;
    }
    if (FilesPaused() && file_count_ > 0 && !EarlierFilesMayGo()) {
      if (PrinterMayWait()) {
        file_wanted_.store(false, std::memory_order_seq_cst);
        PopFirstFile(tasks);
      }
      return;
    }
    while (file_count_ > 0 && tasks.size() < kBatch) {
      PopFirstFile(tasks);
      // The last few files are shared out one by one, and so are all while output waits: a
      // batch taken is searched whole, and with as many files of large output in flight as
      // the workers take, the bound on held output would be far exceeded.
      if (file_count_ < kBatch * 8 || OutputWaits()) {
        break;
      }
    }
  }

  void PopFirstFile(std::vector<Task>& tasks) {
    auto first = files_.begin();
    if (furthest_ < first->first) {
      furthest_ = first->first;
    }
    tasks.push_back(first->second.front());
    in_flight_.fetch_add(1, std::memory_order_seq_cst);
    first->second.pop_front();
    --file_count_;
    if (first->second.empty()) {
      files_.erase(first);
    }
  }

  bool WalkPaused() const {
    return unprinted_.load(std::memory_order_relaxed) >=
           (OutputWaits() ? kMaxUnprinted : kMaxUnprintedQuiet);
  }
  bool OutputWaits() const { return held_.load(std::memory_order_relaxed) >= kMaxHeldBytes / 4; }
  // While output is held back, files are still handed out that come before some already
  // handed out (a directory listed late, which the printer needs before the held output), up to
  // twice the bound; and one when none is being searched: the printer may then wait for one
  // not handed out yet, and files are queued in output order, so it is the first. Past three
  // times the bound, only when the printer is known to wait (WantFile).
  bool MayTakeWhilePaused() const { return EarlierFilesMayGo() || PrinterMayWait(); }
  bool PrinterMayWait() const {
    return NothingInFlight() && (held_.load(std::memory_order_relaxed) < 3 * kMaxHeldBytes ||
                                 file_wanted_.load(std::memory_order_seq_cst));
  }
  bool EarlierFilesMayGo() const {
    return files_.begin()->first < furthest_ &&
           held_.load(std::memory_order_relaxed) < 2 * kMaxHeldBytes;
  }
  bool NothingInFlight() const { return in_flight_.load(std::memory_order_seq_cst) == 0; }

  uint32_t slice_window_ = 4;
  std::atomic<int64_t> unprinted_{0};
  std::atomic<int64_t> held_{0};
  std::atomic<int64_t> in_flight_{0};
  std::atomic<bool> file_wanted_{false};
  std::vector<uint32_t> furthest_;  // the directory of the furthest file handed out
  std::optional<std::vector<uint32_t>> wanted_;
  std::deque<Task> slices_;
  std::map<std::vector<uint32_t>, Task> directories_;
  std::map<std::vector<uint32_t>, std::deque<Task>> files_;
  size_t file_count_ = 0;
  size_t idle_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool closed_ = false;
};

}  // namespace grepcom

#endif  // GREP_WORK_QUEUE_H_
