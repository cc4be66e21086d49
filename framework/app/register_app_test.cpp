// RegisterApp makes every layer's stored types known: one type of each registration function is
// looked up by its number, and a second call is accepted.
#include "framework/app/register_app.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "framework/controls/cluster_kinds.h"
#include "framework/controls/history.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_line.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/window.h"

namespace {

// Registers everything, then looks each sample type up in the shared StreamRegistry in both
// directions, by number and by C++ type.
TEST(RegisterAppTest, EveryLayersTypesAreKnownByTheirNumbers) {
  ASSERT_TRUE(RegisterApp());
  struct Case {
    uint16_t Number;
    // A type_info cannot be copied, so the case holds a reference; typeid objects live until the
    // program ends.
    const std::type_info& Type;
  } cases[] = {
      {otStringCollection, typeid(TStringCollection)},
      {otWindow, typeid(TWindow)},
      {otCheckBoxes, typeid(TCheckBoxes)},
      {otHistory, typeid(THistory)},
      {otDialog, typeid(TDialog)},
      {otFileDialog, typeid(TFileDialog)},
      {otColorDialog, typeid(TColorDialog)},
      {otMenuBar, typeid(TMenuBar)},
      {otStatusLine, typeid(TStatusLine)},
  };
  for (const Case& c : cases) {
    const TStreamRec* rec = StreamRegistry().Find(c.Number);
    // Stops here on an unknown number, because a null record could otherwise equal a null result
    // of the lookup by type below.
    ASSERT_NE(rec, nullptr) << c.Number;
    // Both lookups must give the same record, so a number registered for a different class fails.
    EXPECT_EQ(StreamRegistry().FindType(c.Type), rec) << c.Number;
  }
  EXPECT_TRUE(RegisterApp());
}

}  // namespace
