// The message table from a resource, and ReadMessage with and without its list.
#include "support/message_table.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/objects/memory_stream.h"
#include "support/keldor_types.h"

namespace {

TEST(MessageTableTest, LoadsTheStringTableOnly) {
  ASSERT_TRUE(RegisterKeldorTypes());
  TResourceFile resource(new TMemoryStream());
  TStrListMaker hints;
  hints.Put(1, "a hint");
  resource.Put(&hints, "Hints");
  EXPECT_FALSE(LoadMessageTable(resource));

  TStrListMaker strings;
  strings.Put(26, "Could not create %s !");
  resource.Put(&strings, "StringTable");
  ASSERT_TRUE(LoadMessageTable(resource));
  ASSERT_NE(MessageTable, nullptr);
  EXPECT_EQ(MessageTable->Get(26), "Could not create %s !");
  EXPECT_EQ(MessageTable->Get(27), "");
}

TEST(MessageTableTest, ReadMessageFallsBackWhileNoSourceIsSet) {
  ASSERT_EQ(MessageSource, nullptr);
  for (uint16_t key : {0, 420, 65535}) {
    EXPECT_EQ(ReadMessage(key), "cannot read string");
  }
  TMemoryStream stream;
  TStrListMaker strings;
  strings.Put(420, "Cannot open");
  strings.Store(stream);
  stream.Seek(0);
  TStringList source(stream);
  MessageSource = &source;
  EXPECT_EQ(ReadMessage(420), "Cannot open");
  EXPECT_EQ(ReadMessage(421), "");
  MessageSource = nullptr;
}

TEST(MessageTableTest, TiedSourceReadsTheStoredTexts) {
  ASSERT_TRUE(RegisterKeldorTypes());
  TResourceFile resource(new TMemoryStream());
  EXPECT_FALSE(TieMessageSource(resource));
  EXPECT_EQ(ReadMessage(420), "cannot read string");
  TStrListMaker strings;
  strings.Put(420, "Could not open the result file");
  resource.Put(&strings, "StringTable");
  ASSERT_TRUE(TieMessageSource(resource));
  EXPECT_EQ(ReadMessage(420), "Could not open the result file");
  EXPECT_EQ(ReadMessage(26), "");
  delete MessageSource;
  MessageSource = nullptr;
}

}  // namespace
