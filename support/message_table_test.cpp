// The message table from a resource, and ReadMessage with and without a table.
#include "support/message_table.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/objects/memory_stream.h"
#include "support/keldor_types.h"

namespace {

// Checks loading through a resource held in memory, and the lookup both without a table and with
// one built straight from a stored list. The lists are written by TStrListMaker but read back as
// TStringList, which needs the program's type registrations to be in place before the resource is
// used.
TEST(MessageTableTest, LoadsTheStringTableOnly) {
  ASSERT_TRUE(RegisterKeldorTypes());
  TResourceFile resource(new TMemoryStream());
  TStrListMaker hints;
  hints.Put(1, "a hint");
  resource.Put(&hints, "Hints");
  EXPECT_EQ(TMessageTable::Load(resource), nullptr);

  TStrListMaker strings;
  strings.Put(26, "Could not create %s !");
  resource.Put(&strings, "StringTable");
  const std::unique_ptr<TMessageTable> table = TMessageTable::Load(resource);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Get(26), "Could not create %s !");
  EXPECT_EQ(table->Get(27), "");
}

TEST(MessageTableTest, ReadMessageFallsBackWhileThereIsNoTable) {
  for (uint16_t key : {0, 420, 65535}) {
    EXPECT_EQ(ReadMessage(nullptr, key), "cannot read string");
  }
  TMemoryStream stream;
  TStrListMaker strings;
  strings.Put(420, "Cannot open");
  // Store and the reading constructor are called directly, without Put and Get, so the stream
  // holds just the list and must be rewound in between.
  strings.Store(stream);
  stream.Seek(0);
  const TMessageTable table(std::make_unique<TStringList>(stream));
  EXPECT_EQ(ReadMessage(&table, 420), "Cannot open");
  EXPECT_EQ(ReadMessage(&table, 421), "");
}

}  // namespace
