// One table over every stored form of the history icon, the file dialog and the colour dialog:
// each object is written with Put, read back with Get, and written again; both images must be the
// same bytes and the object read back must be of the same type. The dialogs are then checked for
// what the bytes alone cannot show: their links to their parts are whole again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <typeinfo>

#include "framework/controls/history.h"
#include "framework/controls/input_line.h"
#include "framework/controls/label.h"
#include "framework/controls/list_box.h"
#include "framework/controls/register_controls.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/file_dialog.h"
#include "framework/dialogs/file_list.h"
#include "framework/dialogs/register_dialogs.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/register_objects.h"
#include "framework/objects/sorted_collection.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/group.h"
#include "framework/views/register_views.h"
#include "framework/views/scroll_bar.h"

namespace {

namespace fs = std::filesystem;

struct TStoreCase {
  const char* Name;
  // A function rather than a finished object, because the file dialog reads the current directory
  // when it is built, and SetUp must have changed to the test directory by then. The caller owns
  // the result.
  std::function<TStreamable*()> Make;
};

// The history icon refers to its input line, so both are stored in one group; that way the link
// has something to point to when it is read back.
TStreamable* HistoryInGroup() {
  auto* group = new TGroup(TRect(0, 0, 40, 5));
  auto* line = new TInputLine(TRect(1, 1, 20, 2), 80);
  group->Insert(line);
  group->Insert(new THistory(TRect(20, 1, 23, 2), line, 100));
  return group;
}

// One record is inserted so that the round trip covers the stored form of an entry and not just an
// empty collection.
TStreamable* FileCollection() {
  auto* list = new TFileCollection(4, 4);
  auto* rec = new TSearchRec;
  rec->Name = "a.lst";
  rec->Size = 7;
  list->Insert(rec);
  return list;
}

// The test of the loaded dialogs depends on these values: "Frame icon" must stay the second item
// of the second group, and the first item must keep palette index 1.
std::vector<TColorGroup> ColorGroups() {
  return {{"Desktop", {{"Color", 1}}}, {"Dialogs", {{"Frame/background", 33}, {"Frame icon", 34}}}};
}

const TStoreCase kCases[] = {
    {"THistory", HistoryInGroup},
    {"TColorSelector",
     [] { return new TColorSelector(TRect(0, 0, 12, 4), TColorSelector::csForeground); }},
    {"TMonoSelector", [] { return new TMonoSelector(TRect(0, 0, 15, 5)); }},
    {"TColorDisplay", [] { return new TColorDisplay(TRect(0, 0, 14, 2), "Text "); }},
    {"TColorGroupList",
     [] { return new TColorGroupList(TRect(0, 0, 15, 11), nullptr, ColorGroups()); }},
    {"TColorItemList", [] { return new TColorItemList(TRect(0, 0, 20, 11), nullptr); }},
    {"TColorDialog", [] { return new TColorDialog(ColorGroups()); }},
    {"TFileInputLine", [] { return new TFileInputLine(TRect(0, 0, 28, 1), 4096); }},
    {"TFileCollection", FileCollection},
    {"TFileList", [] { return new TFileList(TRect(0, 0, 31, 8), nullptr); }},
    {"TFileInfoPane", [] { return new TFileInfoPane(TRect(0, 0, 47, 2)); }},
    {"TFileDialog",
     [] {
       return new TFileDialog("*.LST", "Save File as", "~N~ame", fdOKButton | fdHelpButton, 101);
     }},
};

class StdDialogsStoreTest : public ::testing::Test {
 protected:
  // Reading looks types up by the number in the stream, so all types that the table's objects
  // contain must be registered before the first test. Once is enough for the whole suite.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterObjects());
    ASSERT_TRUE(RegisterViews());
    ASSERT_TRUE(RegisterControls());
    ASSERT_TRUE(RegisterHistory());
    ASSERT_TRUE(RegisterDialogs());
    ASSERT_TRUE(RegisterStdDialogs());
    ASSERT_TRUE(RegisterColorSelectors());
  }
  // The file dialog lists the current directory, so each test gets a fresh one with one matching
  // file and one subdirectory. Dir has no trailing "/" here, unlike the dialog's Directory.
  void SetUp() override {
    char pattern[] = "/tmp/keldor-store-XXXXXX";
    Dir = mkdtemp(pattern);
    std::ofstream(Dir + "/one.lst") << "x";
    fs::create_directory(Dir + "/sub");
    Saved = fs::current_path();
    fs::current_path(Dir);
  }
  void TearDown() override {
    fs::current_path(Saved);
    fs::remove_all(Dir);
  }

  // Writes OBJECT, reads it back and writes the copy; FIRST and SECOND receive the two images for
  // the caller to compare. The result may be null if reading fails, so callers check it before
  // use.
  static std::unique_ptr<TStreamable> RoundTrip(const TStreamable& object,
                                                std::vector<uint8_t>& first,
                                                std::vector<uint8_t>& second) {
    TMemoryStream out;
    out.Put(&object);
    // EXPECT is used because the ASSERT macros return without a value and so work only in
    // functions returning void.
    EXPECT_EQ(out.Status, stOk);
    first = out.Bytes();
    TMemoryStream in(first);
    std::unique_ptr<TStreamable> back(in.Get());
    EXPECT_EQ(in.Status, stOk);
    // Bytes left over would mean that the reading constructor takes less than the writing method
    // stores, which would shift everything behind the object in a longer stream.
    EXPECT_EQ(in.Remaining(), 0);
    TMemoryStream again;
    again.Put(back.get());
    second = again.Bytes();
    return back;
  }

  std::string Dir;
  fs::path Saved;
};

TEST_F(StdDialogsStoreTest, EveryStoredFormRoundTrips) {
  for (const TStoreCase& c : kCases) {
    // Adds the case's name to every failure below, including those raised inside RoundTrip.
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TStreamable> object(c.Make());
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    std::unique_ptr<TStreamable> back = RoundTrip(*object, first, second);
    ASSERT_NE(back, nullptr);
    const TStreamable& made = *object;
    const TStreamable& read = *back;
    // On a reference to a polymorphic object typeid gives its real class, so an object read back
    // as a mere base class is caught even if its bytes agree.
    EXPECT_EQ(typeid(read), typeid(made));
    EXPECT_EQ(first, second);
  }
}

TEST_F(StdDialogsStoreTest, LoadedDialogsHaveTheirPartsAndReadTheDirectory) {
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;

  TFileDialog file("*.LST", "Save File as", "~N~ame", fdOKButton | fdHelpButton, 101);
  std::unique_ptr<TStreamable> fileBack = RoundTrip(file, first, second);
  auto* loadedFile = dynamic_cast<TFileDialog*>(fileBack.get());
  ASSERT_NE(loadedFile, nullptr);
  ASSERT_NE(loadedFile->FileName, nullptr);
  ASSERT_NE(loadedFile->FileList, nullptr);
  EXPECT_EQ(loadedFile->WildCard, "*.LST");
  // The comparison uses current_path and not Dir, so it also holds where /tmp is a symbolic link
  // and the two spellings differ.
  EXPECT_EQ(loadedFile->Directory, fs::current_path().string() + "/");
  // The three entries are one.lst, "sub/" and "../". They show that the loaded dialog has a filled
  // list.
  ASSERT_EQ(loadedFile->FileList->Range, 3);
  EXPECT_EQ(loadedFile->FileList->GetText(0, 80), "one.lst");
  // An equal count shows that no subview was lost or inserted twice on loading.
  EXPECT_EQ(loadedFile->Count(), file.Count());

  TColorDialog color(ColorGroups());
  std::unique_ptr<TStreamable> colorBack = RoundTrip(color, first, second);
  auto* loadedColor = dynamic_cast<TColorDialog*>(colorBack.get());
  ASSERT_NE(loadedColor, nullptr);
  // These pointers lead to subviews of the dialog and are checked one by one, since equal bytes do
  // not prove that they were set again.
  const TView* parts[] = {loadedColor->Display,   loadedColor->Groups,   loadedColor->ForLabel,
                          loadedColor->ForSel,    loadedColor->BakLabel, loadedColor->BakSel,
                          loadedColor->MonoLabel, loadedColor->MonoSel};
  for (const TView* part : parts) {
    EXPECT_NE(part, nullptr);
  }
  ASSERT_EQ(loadedColor->Groups->Groups.size(), 2u);
  EXPECT_EQ(loadedColor->Groups->Groups[1].Items[1].Name, "Frame icon");
  TColorPaletteRecord rec = ColorPaletteRecord(TPalette(std::string(63, '\x17')));
  loadedColor->SetData(rec.data());
  // After SetData the display must point into the loaded dialog's own palette, at index 1, the
  // entry of "Color", the first item of the first group.
  EXPECT_EQ(loadedColor->Display->Color, &loadedColor->Pal[1]);
}

// The file list reads its entries as file records: any other collection in its stored form is
// damage, and the list starts empty rather than reading strings as records. A list box's stored
// form is a file list's, but for the type number.
TEST_F(StdDialogsStoreTest, FileListStoredWithAnotherCollectionLoadsEmpty) {
  TListBox box(TRect(0, 0, 31, 8), 2, nullptr);
  auto* names = new TStringCollection(2, 2);
  names->Insert(NewStr("a"));
  box.NewList(names);
  TMemoryStream out;
  out.Put(&box);
  std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_GE(bytes.size(), 2u);
  // The stored form starts with the type number, low byte first. Overwriting these two bytes makes
  // the reader build a TFileList from a list box's data.
  bytes[0] = otFileList & 0xFF;
  bytes[1] = otFileList >> 8;
  TMemoryStream in(bytes);
  std::unique_ptr<TStreamable> back(in.Get());
  auto* loaded = dynamic_cast<TFileList*>(back.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->List, nullptr);
  EXPECT_EQ(loaded->Range, 0);
  EXPECT_EQ(loaded->GetText(0, 80), "");
  // Focusing an entry of a list without a collection must pass quietly: FocusItem finds no record
  // and sends no broadcast.
  loaded->FocusItem(0);
  // The test frees the string collection itself, once the list box is no longer used.
  delete names;
}

}  // namespace
