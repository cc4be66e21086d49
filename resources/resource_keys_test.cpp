// The built resource as the program meets it: keldor.res (the block alone) and the block
// appended to the keldor program both hold every key of the resource, each object of the type
// it must have, and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"
#include "resources/keldor_resources.h"
#include "support/hint_status_line.h"
#include "support/keldor_types.h"
#include "support/mouse_options.h"

namespace {

// With KELDOR_BIN unset the path is bin/keldor, relative to the working directory. The parameter
// list below calls this too, so the variable must be set before the tests are registered.
std::string ProgramFile() {
  const char* bin = std::getenv("KELDOR_BIN");
  return std::string(bin != nullptr ? bin : "bin") + "/keldor";
}

struct TKeyCase {
  const char* Key;
  const std::type_info* Type;
};

// The keys and the exact type each object is read back as.
const TKeyCase kKeys[] = {
    {"AboutDialog", &typeid(TDialog)},        {"ChDirDialog", &typeid(TDialog)},
    {"ColorDialog", &typeid(TColorDialog)},   {"GrepInput", &typeid(TDialog)},
    {"Hints", &typeid(TStringList)},          {"History", &typeid(TStringList)},
    {"HistoryList", &typeid(TDialog)},        {"MenuBar", &typeid(TMenuBar)},
    {"SaveAsDialog", &typeid(TFileDialog)},   {"StringTable", &typeid(TStringList)},
    {"WindowList", &typeid(TDialog)},         {"MouseOptions", &typeid(TMouseOptionsDialog)},
    {"StatusLine", &typeid(THintStatusLine)}, {"HelpText", &typeid(TStringList)},
    {"ReplaceDialog", &typeid(TDialog)},
};

class ResourceKeys : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
};

TEST_P(ResourceKeys, EveryKeyReadsBackAsItsType) {
  TResourceFile file(new TBufStream(GetParam(), stOpenRead, 1024));
  ASSERT_EQ(file.Stream->Status, stOk) << GetParam();
  // Equal counts, with each listed key found below, rule out extra keys: a key added to the
  // resource needs a row in kKeys.
  ASSERT_EQ(file.Count(), static_cast<int>(std::size(kKeys)));
  for (const TKeyCase& c : kKeys) {
    std::unique_ptr<TStreamable> object(file.Get(c.Key));
    ASSERT_NE(object, nullptr) << c.Key;
    // typeid on a reference to a polymorphic object gives its dynamic type, so a mere base or
    // derived class of the expected type fails.
    const TStreamable& read = *object;
    EXPECT_EQ(typeid(read), *c.Type) << c.Key;
  }
  EXPECT_EQ(file.Get("NoSuchKey"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BuiltFiles, ResourceKeys,
                         testing::Values(std::string(KELDOR_RESOURCE_FILE), ProgramFile()),
                         [](const testing::TestParamInfo<std::string>& p) {
                           // Index 0 is the first of the Values above, so both orders must change
                           // together. The paths cannot serve as names: gtest takes only letters,
                           // digits and underscores.
                           return p.index == 0 ? std::string("KeldorRes")
                                               : std::string("AppendedToKeldor");
                         });

// Not part of the parameterized suite, so the SetUpTestSuite above does not run for it. It
// compares raw bytes and needs no registered types.
TEST(ResourceKeys, TheProgramCarriesTheSameBlockAsKeldorRes) {
  TDosStream res(KELDOR_RESOURCE_FILE, stOpenRead);
  TDosStream program(ProgramFile(), stOpenRead);
  ASSERT_EQ(res.Status, stOk);
  ASSERT_EQ(program.Status, stOk);
  const int64_t size = res.GetSize();
  // Strictly larger, because the ELF image comes before the block; this also keeps the seek offset
  // below positive.
  ASSERT_GT(program.GetSize(), size);
  std::string block(static_cast<std::size_t>(size), '\0');
  std::string tail(static_cast<std::size_t>(size), '\0');
  res.Read(block.data(), block.size());
  // Takes the very end of the program, so stray bytes behind the block fail too: a 200-byte block
  // in a 1000-byte program is read from 800.
  program.Seek(program.GetSize() - size);
  program.Read(tail.data(), tail.size());
  EXPECT_EQ(block.substr(0, 4), "FBPR");
  EXPECT_EQ(tail, block);
}

}  // namespace
