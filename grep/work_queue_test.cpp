// The work queue's bound on output held for printing: past it no file is handed out while one is
// being searched, except files that come before those already handed out (the printer needs
// them first), and when none is in flight the first queued file still goes, so the search
// cannot stall.
#include "grep/work_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace grepcom {
namespace {

std::vector<Task> Files(std::vector<std::unique_ptr<WalkNode>>& nodes, int count) {
  std::vector<Task> tasks;
  for (int k = 0; k < count; ++k) {
    nodes.push_back(std::make_unique<WalkNode>());
    tasks.push_back({nodes.back().get(), 0});
  }
  return tasks;
}

TEST(WorkQueueTest, HeldOutputHoldsBackFilesWithoutStalling) {
  std::vector<std::unique_ptr<WalkNode>> nodes;
  WorkQueue queue;
  std::vector<Task> taken;
  queue.FilesFound(100);
  queue.PushFiles({0, 5}, Files(nodes, 50));
  ASSERT_TRUE(queue.TryPop(taken));
  ASSERT_FALSE(taken.empty());
  size_t in_flight = taken.size();

  // Output past the bound: nothing more while files are being searched.
  queue.OutputHeld(WorkQueue::kMaxHeldBytes);
  EXPECT_FALSE(queue.TryPop(taken));

  // A directory listed late whose files come first is still served, up to twice the bound.
  queue.PushFiles({0, 2}, Files(nodes, 50));
  ASSERT_TRUE(queue.TryPop(taken));
  EXPECT_EQ(taken.front().Node, nodes[50].get());
  in_flight += taken.size();
  queue.OutputHeld(WorkQueue::kMaxHeldBytes);
  EXPECT_FALSE(queue.TryPop(taken));

  // Once nothing is in flight the first queued file goes, one at a time.
  for (size_t k = 0; k < in_flight; ++k) {
    queue.FileDone();
  }
  ASSERT_TRUE(queue.TryPop(taken));
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_FALSE(queue.TryPop(taken));

  // Printing below the bound lets the rest go in batches again.
  queue.FilePrinted(2 * WorkQueue::kMaxHeldBytes);
  ASSERT_TRUE(queue.TryPop(taken));
  EXPECT_GT(taken.size(), 1u);
}

}  // namespace
}  // namespace grepcom
