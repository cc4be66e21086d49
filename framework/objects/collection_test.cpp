// Collections: growth by Delta, ownership (FreeItem on free, none on delete), the stored form
// with null items and its damaged variants, sorted search with and without duplicates, and
// string collections.
#include "framework/objects/collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/string_list.h"
#include "framework/objects/type_numbers.h"

namespace {

// An item that counts its own destruction.
class TCountedItem : public TObject {
 public:
  explicit TCountedItem(int* destroyed) : Destroyed(destroyed) {}
  ~TCountedItem() override { ++*Destroyed; }
  // Borrowed from the test. The counter must outlive the item, because the destructor writes
  // through this pointer.
  int* Destroyed;
};

// Null items take up slots like others, so growth can be tested without creating objects.
TEST(Collection, GrowsByDeltaWithoutACap) {
  TCollection c(2, 3);
  EXPECT_EQ(c.Limit(), 2);
  std::vector<int> limits;
  for (int i = 0; i < 7; ++i) {
    c.Insert(nullptr);
    limits.push_back(c.Limit());
  }
  // The first two items fit the starting limit of 2. The third raises it by 3 to 5, and the sixth
  // raises it again to 8.
  EXPECT_EQ(limits, (std::vector<int>{2, 2, 5, 5, 5, 8, 8}));
  TCollection fixed(0, 0);  // a zero delta still takes items, one at a time
  fixed.Insert(nullptr);
  EXPECT_EQ(fixed.Count(), 1);
  EXPECT_EQ(fixed.Limit(), 1);
  TCollection big(10, 1000);
  for (int i = 0; i < 100000; ++i) {
    big.Insert(nullptr);
  }
  EXPECT_EQ(big.Count(), 100000);
  // A limit below the count is raised to the count, so asking for 5 drops no item.
  big.SetLimit(5);
  EXPECT_EQ(big.Limit(), 100000);
}

TEST(Collection, IndexOperationsAndOwnership) {
  int destroyed = 0;
  auto* a = new TCountedItem(&destroyed);
  auto* b = new TCountedItem(&destroyed);
  auto* d = new TCountedItem(&destroyed);
  {
    TCollection c(4, 4);
    c.Insert(a);
    c.Insert(d);
    // Inserting at 1 moves d up to index 2, giving a, b, d.
    c.AtInsert(1, b);
    c.AtInsert(9, a);  // outside: not taken
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.At(1), b);
    EXPECT_EQ(c.At(3), nullptr);
    EXPECT_EQ(c.At(-1), nullptr);
    EXPECT_EQ(c.IndexOf(d), 2);
    EXPECT_EQ(c.IndexOf(&destroyed), -1);
    // The forward search skips a and the backward search skips d, so both stop at b from opposite
    // ends.
    EXPECT_EQ(c.FirstThat([&](void* p) { return p != a; }), b);
    EXPECT_EQ(c.LastThat([&](void* p) { return p != d; }), b);
    int visited = 0;
    c.ForEach([&](void*) { ++visited; });
    EXPECT_EQ(visited, 3);

    c.Delete(b);  // removed, not disposed
    EXPECT_EQ(destroyed, 0);
    c.Free(d);
    EXPECT_EQ(destroyed, 1);
    c.AtFree(7);  // outside: nothing
    c.Insert(b);
    // AtPut overwrites the slot without disposing of a, which belongs to the test from here on.
    // Pack then removes the null and b moves down to index 0.
    c.AtPut(0, nullptr);
    c.Pack();
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.At(0), b);
    // This is the second destruction, after d. The third is b's, when the collection leaves its
    // scope.
    delete a;
  }
  EXPECT_EQ(destroyed, 3);  // the collection disposed of b
}

TEST(Collection, StoresAndLoadsItemsIncludingNulls) {
  // Registration has to come before Put and Get, which find the item types through it.
  ASSERT_TRUE(RegisterObjects());
  TCollection c(5, 7);
  auto* words = new TStringCollection(2, 2);
  words->Insert(NewStr("beta"));
  words->Insert(NewStr("alpha"));
  c.Insert(words);
  c.Insert(nullptr);
  // The maker is written under the number of TStringList, so it comes back as that type and not as
  // a maker.
  auto* list = new TStrListMaker;
  list->Put(3, "three");
  c.Insert(list);
  TMemoryStream s;
  s.Put(&c);
  ASSERT_EQ(s.Status, stOk);
  s.Seek(0);
  std::unique_ptr<TStreamable> back(s.Get());
  ASSERT_EQ(s.Status, stOk);
  auto* loaded = dynamic_cast<TCollection*>(back.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Count(), 3);
  EXPECT_EQ(loaded->Limit(), 5);
  EXPECT_EQ(loaded->Delta(), 7);
  // Items are held as untyped pointers. The cast to TObject supplies the virtual type that
  // dynamic_cast needs for its check.
  auto* loadedWords = dynamic_cast<TStringCollection*>(static_cast<TObject*>(loaded->At(0)));
  ASSERT_NE(loadedWords, nullptr);
  EXPECT_STREQ(loadedWords->Str(0), "alpha");
  EXPECT_STREQ(loadedWords->Str(1), "beta");
  EXPECT_EQ(loaded->At(1), nullptr);
  auto* loadedList = dynamic_cast<TStringList*>(static_cast<TObject*>(loaded->At(2)));
  ASSERT_NE(loadedList, nullptr);
  EXPECT_EQ(loadedList->Get(3), "three");
  // Loading must consume exactly the bytes that storing wrote, or whatever followed in the stream
  // would be misread.
  EXPECT_EQ(s.GetPos(), s.GetSize());
}

TEST(Collection, ItemsWithoutAStoredFormArePutErrors) {
  int destroyed = 0;
  TCollection c(1, 1);
  // The item derives from TObject alone and has no stored form, so the error must arise while the
  // items are written.
  c.Insert(new TCountedItem(&destroyed));
  TMemoryStream s;
  c.Store(s);
  EXPECT_EQ(s.Status, stPutError);
}

TEST(Collection, DamagedStoredFormsAreReadErrors) {
  ASSERT_TRUE(RegisterObjects());
  struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } const cases[] = {
      {"negative count", {0xFF, 0xFF, 0, 0, 0, 0}},
      {"count beyond the bytes", {0xFF, 0x7F, 0xFF, 0x7F, 1, 0, 0, 0}},
      {"cut short", {3, 0, 3, 0, 1, 0, 0, 0}},
      {"unregistered item", {1, 0, 1, 0, 1, 0, 0x39, 0x30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The type number goes first, low byte then high byte, so that Get picks the collection's
    // loader. The case bytes follow, starting with the 16-bit count: FF FF is -1 and FF 7F is
    // 32767.
    std::vector<uint8_t> bytes = {otCollection, 0};
    bytes.insert(bytes.end(), c.Bytes.begin(), c.Bytes.end());
    TMemoryStream s(bytes);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_NE(s.Status, stOk);
  }
}

TEST(SortedCollection, SearchAndDuplicates) {
  TStringCollection unique(4, 4);
  for (const char* word : {"pear", "apple", "fig", "apple"}) {
    char* item = NewStr(word);
    // A negative result means the item was not taken. Without the delete the second "apple" would
    // leak.
    if (unique.Insert(item) < 0) {
      delete[] item;  // refused duplicates stay the caller's
    }
  }
  ASSERT_EQ(unique.Count(), 3);
  EXPECT_STREQ(unique.Str(0), "apple");
  EXPECT_STREQ(unique.Str(2), "pear");
  int index;
  EXPECT_TRUE(unique.Search(const_cast<char*>("fig"), index));
  EXPECT_EQ(index, 1);
  // A failed search still sets the index to where the key would go: "banana" belongs between
  // "apple" at 0 and "fig" at 1, and "zzz" after the last item, at 3.
  EXPECT_FALSE(unique.Search(const_cast<char*>("banana"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(unique.Search(const_cast<char*>("zzz"), index));
  EXPECT_EQ(index, 3);

  TStringCollection many(4, 4);
  many.Duplicates = true;
  char* first = NewStr("kiwi");
  char* second = NewStr("kiwi");
  many.Insert(NewStr("lime"));
  many.Insert(first);
  many.Insert(second);
  many.Insert(NewStr("date"));
  EXPECT_EQ(many.Count(), 4);
  EXPECT_TRUE(many.Search(const_cast<char*>("kiwi"), index));
  EXPECT_EQ(index, 1);  // the first of the equal ones
  // A new duplicate goes in front of its equals, so the order is date, second, first, lime.
  // IndexOf tells equal items apart by pointer, which is why an equal text at another address
  // gives -1.
  EXPECT_EQ(many.IndexOf(first), 2);
  EXPECT_EQ(many.IndexOf(second), 1);
  char other[] = "kiwi";
  EXPECT_EQ(many.IndexOf(other), -1);

  TMemoryStream s;
  many.Store(s);
  s.Seek(0);
  // Store writes no type number, so the stream is read by the matching constructor and not by Get.
  TStringCollection loaded(s);
  EXPECT_EQ(s.Status, stOk);
  EXPECT_TRUE(loaded.Duplicates);
  ASSERT_EQ(loaded.Count(), 4);
  EXPECT_STREQ(loaded.Str(3), "lime");
}

}  // namespace
