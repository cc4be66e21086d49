// The work queue's bound on output held for printing: past it no file is handed out while one is
// being searched, except files that come before those already handed out (the printer needs
// them first), and when none is in flight the first queued file still goes, so the search
// cannot stall; far past it, only while the printer waits for a file. Files of a batch given
// back return to their places in output order.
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

  // Far past the bound, the printer busy writing to a slow reader: nothing goes, until it
  // waits for a file; printing one ends the wait.
  queue.FileDone();
  queue.OutputHeld(WorkQueue::kMaxHeldBytes);
  EXPECT_FALSE(queue.TryPop(taken));
  queue.WantFile();
  ASSERT_TRUE(queue.TryPop(taken));
  EXPECT_EQ(taken.size(), 1u);
  queue.FileDone();
  EXPECT_FALSE(queue.TryPop(taken));
  queue.WantFile();
  queue.FilePrinted(0);
  EXPECT_FALSE(queue.TryPop(taken));

  // Printing below the bound lets the rest go in batches again.
  queue.FilePrinted(4 * WorkQueue::kMaxHeldBytes);
  ASSERT_TRUE(queue.TryPop(taken));
  EXPECT_GT(taken.size(), 1u);
}

TEST(WorkQueueTest, FilesGivenBackGoOutInOrder) {
  // Two batches of one directory come back, each after two of its files were searched, in
  // either order.
  for (bool later_first : {false, true}) {
    SCOPED_TRACE(later_first ? "later batch first" : "earlier batch first");
    // One directory's files, in one array as a listing makes them.
    std::vector<WalkNode> nodes(100);
    std::vector<uint32_t> position = {0, 3};
    std::vector<Task> files;
    for (WalkNode& node : nodes) {
      files.push_back({&node, 0, &position});
    }
    WorkQueue queue;
    queue.FilesFound(static_cast<int64_t>(files.size()));
    queue.PushFiles(position, files);
    std::vector<Task> first;
    std::vector<Task> second;
    ASSERT_TRUE(queue.TryPop(first));
    ASSERT_TRUE(queue.TryPop(second));
    ASSERT_EQ(first.size(), WorkQueue::kBatch);
    ASSERT_EQ(second.size(), WorkQueue::kBatch);
    queue.GiveBack(later_first ? second : first, 2);
    queue.GiveBack(later_first ? first : second, 2);
    std::vector<WalkNode*> order;
    std::vector<Task> taken;
    while (queue.TryPop(taken)) {
      for (const Task& task : taken) {
        order.push_back(task.Node);
      }
    }
    std::vector<WalkNode*> expected;
    for (size_t k = 0; k < nodes.size(); ++k) {
      if (k % WorkQueue::kBatch >= 2 || k >= 2 * WorkQueue::kBatch) {
        expected.push_back(&nodes[k]);
      }
    }
    EXPECT_EQ(order, expected);
  }
}

}  // namespace
}  // namespace grepcom
