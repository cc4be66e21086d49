// The program's collections: stack and queue order, the limited collection dropping its oldest,
// the unsorted strings, and each type read back under its own number.
#include "support/keldor_collections.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "framework/objects/memory_stream.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/type_numbers.h"
#include "support/keldor_types.h"

namespace {

// An item that records its own disposal.
struct TCountedItem : TObject {
  explicit TCountedItem(int* aDisposed) : Disposed(aDisposed) {}
  ~TCountedItem() override { ++*Disposed; }
  int* Disposed;
};

TEST(KeldorCollectionsTest, StackPopsTheLastAndQueueGetsTheFirst) {
  int disposed = 0;
  TStackCollection stack(4, 4);
  TQueueCollection queue(4, 4);
  void* items[3];
  for (void*& item : items) {
    item = new TCountedItem(&disposed);
  }
  for (void* item : items) {
    stack.Push(item);
    queue.Put(item);
  }
  EXPECT_EQ(stack.Pop(), items[2]);
  EXPECT_EQ(queue.Get(), items[0]);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(queue.Count(), 2);
  // Taking items out does not dispose of them; the collections shared them, so empty both
  // before disposing.
  stack.DeleteAll();
  queue.DeleteAll();
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(queue.Get(), nullptr);
  EXPECT_EQ(disposed, 0);
  for (void* item : items) {
    delete static_cast<TCountedItem*>(item);
  }
}

TEST(KeldorCollectionsTest, LimitedCollectionDisposesOfItsOldest) {
  int disposed = 0;
  TLimitedCollection limited(2, 2, 3);
  void* first = new TCountedItem(&disposed);
  limited.Insert(first);
  for (int i = 0; i < 3; ++i) {
    limited.Insert(new TCountedItem(&disposed));
  }
  EXPECT_EQ(limited.Count(), 3);
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(limited.IndexOf(first), -1);
}

TEST(KeldorCollectionsTest, UnsortedStringsKeepTheirOrderThroughAStream) {
  ASSERT_TRUE(RegisterKeldorTypes());
  TUnsortedStrCollection strings(4, 4);
  for (const char* s : {"pear", "apple", "", "fig"}) {
    strings.Insert(NewStr(s));
  }
  TMemoryStream stream;
  stream.Put(&strings);
  stream.Seek(0);
  std::unique_ptr<TStreamable> back(stream.Get());
  auto* read = dynamic_cast<TUnsortedStrCollection*>(back.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(read->Str(i), strings.Str(i));
  }
}

TEST(KeldorCollectionsTest, EachTypeReadsBackUnderItsNumber) {
  ASSERT_TRUE(RegisterKeldorTypes());
  std::unique_ptr<TCollection> made[] = {
      std::make_unique<TStackCollection>(5, 2),
      std::make_unique<TQueueCollection>(5, 2),
      std::make_unique<TLimitedCollection>(5, 2, 5),
      std::make_unique<TUnsortedStrCollection>(5, 2),
  };
  const uint16_t numbers[] = {otStackCollection, otQueueCollection, otLimitedCollection,
                              otUnsortedStrCollection};
  for (int i = 0; i < 4; ++i) {
    TMemoryStream stream;
    stream.Put(made[i].get());
    stream.Seek(0);
    EXPECT_EQ(stream.ReadU16(), numbers[i]);
    stream.Seek(0);
    std::unique_ptr<TStreamable> back(stream.Get());
    ASSERT_NE(back, nullptr);
    const TStreamable& got = *back;
    const TCollection& want = *made[i];
    EXPECT_EQ(typeid(got), typeid(want));
  }
  // The plain form has no maximum: a loaded limited collection keeps its stored capacity.
  TMemoryStream stream;
  stream.Put(made[2].get());
  stream.Seek(0);
  std::unique_ptr<TStreamable> back(stream.Get());
  EXPECT_EQ(static_cast<TLimitedCollection*>(back.get())->MaxCount, 5);
}

}  // namespace
