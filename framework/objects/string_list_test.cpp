// String lists: what the maker stores, the list loads back by key; missing keys give empty
// texts; both types share one type number; damaged lists are read errors.
#include "framework/objects/string_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/type_numbers.h"

namespace {

TEST(StringList, MakerStoresWhatTheListReads) {
  ASSERT_TRUE(RegisterObjects());
  TStrListMaker maker;
  maker.Put(10105, "Welcome to The Keldor. Press Enter to close dialog");
  maker.Put(24, "Writing desk top file");
  maker.Put(26, "replaced");
  maker.Put(26, "Could not create %s !");
  maker.Put(7, std::string(400, 'h'));
  maker.Put(8, "");
  TMemoryStream s;
  s.Put(&maker);
  ASSERT_EQ(s.Status, stOk);
  s.Seek(0);
  EXPECT_EQ(s.ReadU16(), otStringList);
  s.Seek(0);
  std::unique_ptr<TStreamable> object(s.Get());
  auto* list = dynamic_cast<TStringList*>(object.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(dynamic_cast<TStrListMaker*>(object.get()), nullptr);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_EQ(list->Get(10105), "Welcome to The Keldor. Press Enter to close dialog");
  EXPECT_EQ(list->Get(24), "Writing desk top file");
  EXPECT_EQ(list->Get(26), "Could not create %s !");
  EXPECT_EQ(list->Get(7), std::string(255, 'h'));
  EXPECT_TRUE(list->Contains(8));
  EXPECT_EQ(list->Get(8), "");
  EXPECT_FALSE(list->Contains(420));
  EXPECT_EQ(list->Get(420), "");
  EXPECT_EQ(list->Get(0), "");
  EXPECT_EQ(list->Get(65535), "");

  // A loaded list stores the same form again.
  TMemoryStream again;
  again.Put(list);
  EXPECT_EQ(again.Bytes(), s.Bytes());
}

TEST(StringList, DamagedListsAreReadErrors) {
  ASSERT_TRUE(RegisterObjects());
  const std::vector<std::vector<uint8_t>> cases = {
      {otStringList, 0, 0xFF, 0xFF, 1, 0, 1, 'x'},  // a count the bytes cannot hold
      {otStringList, 0, 2, 0, 1, 0, 1, 'x', 2, 0},  // the second entry cut short
      {otStringList, 0, 1, 0, 1, 0, 9, 'x'},        // a text longer than what is left
  };
  for (const auto& bytes : cases) {
    TMemoryStream s(bytes);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status, stReadError);
  }
}

}  // namespace
