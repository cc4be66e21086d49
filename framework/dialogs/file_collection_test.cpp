// Tests of the file dialog's entries: the classic order, the mask rules (case, dots) and the
// reading of a real temporary directory, including names that are not UTF-8.
#include "framework/dialogs/file_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/memory_stream.h"

namespace {

namespace fs = std::filesystem;

// The tests compare whole listings as strings, with a "/" after each directory, so one comparison
// checks filtering, order and the directory flag together. Sorting is tested on records inserted
// by hand, reading on a scratch directory that TempDir creates and removes, and storage through a
// memory stream.
std::vector<std::string> Names(const TFileCollection& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) {
    names.push_back(list.Rec(i)->Name + (list.Rec(i)->IsDirectory() ? "/" : ""));
  }
  return names;
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/keldor-files-XXXXXX";
    Path = mkdtemp(pattern);
    // ReadFileEntries expects the trailing slash, and File and Dir simply append the name to it.
    Path += "/";
  }
  ~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(Path, error);
  }
  void File(const std::string& name, std::size_t bytes = 0) const {
    std::ofstream(Path + name) << std::string(bytes, 'x');
  }
  void Dir(const std::string& name) const { fs::create_directory(Path + name); }
  std::string Path;
};

TEST(FileCollectionTest, FilesComeFirstThenDirectoriesThenTheParent) {
  TFileCollection list(4, 4);
  const std::vector<std::pair<std::string, bool>> entries = {
      {"zeta", true}, {"..", true}, {"b.txt", false}, {"alpha", true}, {"a.txt", false}};
  for (const auto& [name, dir] : entries) {
    auto* rec = new TSearchRec;
    rec->Name = name;
    rec->Attr = dir ? faDirectory : 0;
    // The collection takes over each record and frees it when it is destroyed.
    list.Insert(rec);
  }
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.txt", "b.txt", "alpha/", "zeta/", "../"}));
}

TEST(FileCollectionTest, MasksIgnoreCaseAndKeepDotNamesForDotMasks) {
  struct TCase {
    const char* Mask;
    const char* Name;
    bool Matches;
  };
  const TCase cases[] = {
      {"*.LST", "a.lst", true},      {"*.lst", "A.LST", true}, {"*.LST", "a.lstx", false},
      {"*.*", "README", true},       {"*", ".profile", false}, {"*.*", ".bashrc", false},
      {".*", ".profile", true},      {".b*", ".bashrc", true}, {"?.c", "x.c", true},
      {"*.c", "file.c.orig", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FileMaskMatches(c.Mask, c.Name), c.Matches) << c.Mask << " " << c.Name;
  }
}

TEST(FileCollectionTest, ReadsMatchingFilesAllVisibleDirectoriesAndTheParent) {
  TempDir dir;
  dir.File("keep.LST", 12);
  dir.File("other.txt");
  dir.File(".hidden.lst");
  dir.Dir("sub");
  dir.Dir(".git");
  // The byte 0xFF can never occur in UTF-8, so this name must pass through unconverted.
  dir.File(std::string("bad\x01\xff.lst"));

  std::unique_ptr<TFileCollection> list(ReadFileEntries(dir.Path, "*.lst"));
  EXPECT_EQ(Names(*list),
            (std::vector<std::string>{std::string("bad\x01\xff.lst"), "keep.LST", "sub/", "../"}));
  // "bad..." sorts before "keep.LST", so index 1 is the file written with 12 bytes.
  EXPECT_EQ(list->Rec(1)->Size, 12);
  EXPECT_GT(list->Rec(1)->Time, 0);

  // A dot mask lets ".git" through as well, while "sub" stays although it does not match, because
  // directories are not held to the mask.
  std::unique_ptr<TFileCollection> dots(ReadFileEntries(dir.Path, ".*"));
  EXPECT_EQ(Names(*dots), (std::vector<std::string>{".hidden.lst", ".git/", "sub/", "../"}));
}

TEST(FileCollectionTest, TheRootHasNoParentAndAMissingDirectoryOnlyTheParent) {
  std::unique_ptr<TFileCollection> root(ReadFileEntries("/", "*"));
  for (int i = 0; i < root->Count(); ++i) {
    EXPECT_NE(root->Rec(i)->Name, "..");
  }
  // Opening fails here, yet ".." is still added, which leaves the user a way out.
  std::unique_ptr<TFileCollection> missing(ReadFileEntries("/no/such/dir/", "*"));
  EXPECT_EQ(Names(*missing), (std::vector<std::string>{"../"}));
}

TEST(FileCollectionTest, StoredFormRoundTrips) {
  TFileCollection list(2, 2);
  auto* rec = new TSearchRec;
  rec->Name = "big.dat";
  // The size needs more than 32 bits, so a stored form that kept only the low half would read back
  // 0.
  rec->Size = int64_t{5} << 32;
  rec->Time = 1700000000;
  list.Insert(rec);
  TMemoryStream out;
  list.Store(out);
  TMemoryStream in(out.Bytes());
  TFileCollection back(in);
  ASSERT_EQ(in.Status, stOk);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Rec(0)->Name, "big.dat");
  EXPECT_EQ(back.Rec(0)->Size, rec->Size);
  EXPECT_EQ(back.Rec(0)->Time, rec->Time);
}

}  // namespace
