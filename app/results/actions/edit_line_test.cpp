// Edit line: the file and line each output form of GREP leads to (numbers printed or found in the
// file with the search's own matcher, -v, a file changed since, counts and names at line 1, a
// saved file read by what its lines look like, its names taken from where the search ran as the
// preview takes them), the editor's words, and the editor really
// started on the plain terminal: a fixture editor records its arguments and working directory.
#include "app/results/actions/edit_line.h"
#include "app/results/actions/result_actions.h"
#include "app/results/preview/archive_member.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/results/preview/preview_target.h"
#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"

namespace {

TResultSearch SearchFor(const std::string& pattern, const std::string& letters,
                        const std::string& directory) {
  std::vector<std::string> arguments;
  if (!letters.empty()) {
    arguments.push_back("-" + letters);
  }
  arguments.push_back(pattern);
  // Keldor spells out every option; -r is GREP's factory default, off here unless asked for.
  arguments.insert(arguments.begin(), "-r-");
  return SearchFromArguments(arguments, pattern, "*.c", directory);
}

std::unique_ptr<TLineCollection> LinesOf(const std::vector<std::string>& lines) {
  auto collection = std::make_unique<TLineCollection>();
  for (const std::string& line : lines) {
    collection->AppendLine(line);
  }
  return collection;
}

class EditLineTest : public ::testing::Test {
 protected:
  EditLineTest() {
    WriteTextFile(Dir / "a.c", "x\nint a\ny\nint b\nint b\n");
    WriteTextFile(Dir / "b.c", "int only\r\n");
  }
  TScratchDirectory Dir;
};

TEST_F(EditLineTest, FileAndLineOfEachOutputForm) {
  struct TCase {
    const char* Letters;
    std::vector<std::string> Lines;
    int Index;
    const char* File;  // "" for none
    long Line;
  };
  const TCase cases[] = {
      // Without n the line is the k-th of the file that the matcher selects.
      {"", {"File a.c:", "int a", "int b", "int b", "File b.c:", "int only"}, 2, "a.c", 4},
      {"", {"File a.c:", "int a", "int b", "int b", "File b.c:", "int only"}, 3, "a.c", 5},
      {"", {"File a.c:", "int a", "int b", "int b", "File b.c:", "int only"}, 5, "b.c", 1},
      {"i", {"File a.c:", "int a", "int b"}, 2, "a.c", 4},
      {"v", {"File a.c:", "x", "y"}, 2, "a.c", 3},
      // Numbers GREP printed are taken as they are.
      {"n", {"File a.c:", "    2  int a", "    4  int b"}, 2, "a.c", 4},
      {"o", {"a.c:int a", "a.c:int b", "b.c:int only"}, 1, "a.c", 4},
      {"on", {"a.c:2:int a", "a.c:4:int b"}, 1, "a.c", 4},
      {"oz", {"a.c:3", "a.c:int a", "a.c:int b", "b.c:1", "b.c:int only"}, 2, "a.c", 4},
      {"z", {"File a.c: 3 lines match", "int a", "int b"}, 2, "a.c", 4},
      // A context line opens at its own number, printed or counted from the selected line
      // nearest to it in its group.
      {"x1", {"File a.c:", "- x", "int a", "- y", "int b", "int b"}, 1, "a.c", 1},
      {"x1", {"File a.c:", "- x", "int a", "- y", "int b", "int b"}, 3, "a.c", 3},
      {"nx1", {"File a.c:", "    1- x", "    2  int a", "    3- y"}, 3, "a.c", 3},
      {"onx1", {"a.c-1-x", "a.c:2:int a", "a.c-3-y"}, 0, "a.c", 1},
      {"ox1", {"a.c-x", "a.c:int a", "a.c-y", "a.c:int b"}, 2, "a.c", 3},
      {"x0", {"File a.c:", "int a", "--", "int b"}, 3, "a.c", 4},
      // Headers, counts and names open the file at its first line.
      {"", {"File a.c:", "int a"}, 0, "a.c", 1},
      {"c", {"File a.c: 3 lines match"}, 0, "a.c", 1},
      {"oc", {"a.c:3"}, 0, "a.c", 1},
      {"l", {"a.c", "b.c"}, 1, "b.c", 1},
      {"", {"Binary file b.c matches"}, 0, "b.c", 1},
      {"", {"No files matching: *.x"}, 0, "", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters + " line " + std::to_string(c.Index));
    const auto lines = LinesOf(c.Lines);
    const TEditTarget target =
        EditTargetFor(*lines, c.Index, SearchFor("int", c.Letters, Dir.Path()));
    EXPECT_EQ(target.File, *c.File != '\0' ? Dir / c.File : std::string());
    EXPECT_EQ(target.Line, c.Line);
  }
}

TEST_F(EditLineTest, AQuotedNameOpensItsOwnFileAndACutOneNone) {
  // "two" is the part before the newline: the file a split header used to lead to.
  WriteTextFile(Dir / "two", "int wrong\n");
  WriteTextFile(Dir / "two\nlines.c", "x\nint q\n");
  struct TCase {
    const char* Letters;
    std::vector<std::string> Lines;
    int Index;
    const char* File;  // "" for none
    long Line;
  };
  const TCase cases[] = {
      {"", {"File \"two\\nlines.c\":", "int q"}, 1, "two\nlines.c", 2},
      {"", {"File \"two\\nlines.c\":", "int q"}, 0, "two\nlines.c", 1},
      {"o", {"\"two\\nlines.c\":int q"}, 0, "two\nlines.c", 2},
      {"on", {"\"two\\nlines.c\":2:int q"}, 0, "two\nlines.c", 2},
      {"c", {"File \"two\\nlines.c\": 1 lines match"}, 0, "two\nlines.c", 1},
      {"oc", {"\"two\\nlines.c\":1"}, 0, "two\nlines.c", 1},
      {"l", {"\"two\\nlines.c\""}, 0, "two\nlines.c", 1},
      {"", {"Binary file \"two\\nlines.c\" matches"}, 0, "two\nlines.c", 1},
      // A quoted name that is cut or holds an unknown escape names no file.
      {"", {"File \"two:", "int q"}, 1, "", 1},
      {"o", {"\"two\\q\":int q"}, 0, "", 1},
      {"l", {"\"two"}, 0, "", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("-") + c.Letters + " " + c.Lines[0]);
    const auto lines = LinesOf(c.Lines);
    const TEditTarget target =
        EditTargetFor(*lines, c.Index, SearchFor("int", c.Letters, Dir.Path()));
    EXPECT_EQ(target.File, *c.File != '\0' ? Dir / c.File : std::string());
    EXPECT_EQ(target.Line, c.Line);
  }
  // A saved file's quoted name is read back too.
  TResultSearch saved;
  saved.Directory = Dir.Path();
  saved.SavedFile = Dir / "R.LST";
  const auto lines = LinesOf({"\"two\\nlines.c\":2:int q"});
  EXPECT_EQ(EditTargetFor(*lines, 0, saved).File, Dir / "two\nlines.c");
  EXPECT_EQ(EditTargetFor(*lines, 0, saved).Line, 2);
}

TEST_F(EditLineTest, AFileChangedSinceIsSearchedForTheShownText) {
  const auto lines = LinesOf({"File a.c:", "int a", "int b"});
  const TResultSearch search = SearchFor("int", "", Dir.Path());
  // A new matching line above: the 2nd selected line is now "int a", the shown one moved down.
  WriteTextFile(Dir / "a.c", "int new\nx\nint a\ny\nint b\n");
  EXPECT_EQ(EditTargetFor(*lines, 2, search).Line, 5);
  // The shown text is gone: the 2nd selected line all the same.
  WriteTextFile(Dir / "a.c", "int one\nint two\n");
  EXPECT_EQ(EditTargetFor(*lines, 2, search).Line, 2);
  // Fewer selected lines than shown: the first line.
  WriteTextFile(Dir / "a.c", "nothing\n");
  EXPECT_EQ(EditTargetFor(*lines, 2, search).Line, 1);
}

TEST_F(EditLineTest, SavedFileIsReadByWhatItsLinesLookLike) {
  TResultSearch saved;
  saved.Directory = Dir.Path();
  saved.SavedFile = Dir / "R.LST";
  // No options known: the header names the file, the text finds the line (its second copy).
  auto lines = LinesOf({"File a.c:", "int a", "int b", "int b"});
  EXPECT_EQ(EditTargetFor(*lines, 3, saved).Line, 5);
  lines = LinesOf({"File a.c:", "    4  int b"});
  EXPECT_EQ(EditTargetFor(*lines, 1, saved).Line, 4);
  // UNIX format: the name is the part before a colon that names a file.
  lines = LinesOf({"a.c:4:int b", "b.c:int only"});
  EXPECT_EQ(EditTargetFor(*lines, 0, saved).File, Dir / "a.c");
  EXPECT_EQ(EditTargetFor(*lines, 0, saved).Line, 4);
  EXPECT_EQ(EditTargetFor(*lines, 1, saved).File, Dir / "b.c");
  EXPECT_EQ(EditTargetFor(*lines, 1, saved).Line, 1);
}

TEST_F(EditLineTest, SavedNamesRelativeToWhereTheSearchRanLeadEditorAndPreviewAlike) {
  // Saved in one directory, opened again in the one the search ran in.
  TScratchDirectory savedIn;
  TScopedCurrentDirectory searchedIn(Dir.Path());
  TResultSearch saved;
  saved.Directory = savedIn.Path();
  saved.SavedFile = savedIn / "R.LST";
  auto lines = LinesOf({"File a.c:", "int a", "int b", "int b"});
  TPreviewLocator locator;
  for (int index : {0, 3}) {
    const TEditTarget edit = EditTargetFor(*lines, index, saved);
    const TPreviewTarget preview = locator.Locate(*lines, index, saved);
    EXPECT_EQ(edit.File, Dir / "a.c") << index;
    EXPECT_EQ(edit.Directory, Dir.Path()) << index;
    EXPECT_EQ(preview.File, edit.File) << index;
    EXPECT_EQ(preview.State, TPreviewTargetState::Shown) << index;
  }
  EXPECT_EQ(locator.Locate(*lines, 3, saved).Line, 5u);
  // A file of the name beside the saved one is taken first, by both.
  WriteTextFile(savedIn / "a.c", "int b\n");
  EXPECT_EQ(EditTargetFor(*lines, 0, saved).File, savedIn / "a.c");
  EXPECT_EQ(locator.Locate(*lines, 0, saved).File, savedIn / "a.c");
  // A search that is known keeps its own directory.
  const TResultSearch known = SearchFor("int", "", savedIn.Path());
  lines = LinesOf({"File b.c:", "int only"});
  EXPECT_EQ(EditTargetFor(*lines, 1, known).File, savedIn / "b.c");
  EXPECT_EQ(locator.Locate(*lines, 1, known).File, savedIn / "b.c");
}

TEST(EditorCommandTest, VisualThenEditorThenSensibleEditorThenVi) {
  const auto found = [](const std::string&) { return true; };
  const auto missing = [](const std::string&) { return false; };
  EXPECT_EQ(EditorCommand("vim -u  NONE", "nano", found),
            (std::vector<std::string>{"vim", "-u", "NONE"}));
  EXPECT_EQ(EditorCommand(" ", "emacs\t-nw", found), (std::vector<std::string>{"emacs", "-nw"}));
  EXPECT_EQ(EditorCommand(nullptr, "", found), (std::vector<std::string>{"sensible-editor"}));
  EXPECT_EQ(EditorCommand(nullptr, nullptr, missing), (std::vector<std::string>{"vi"}));
  // Quotes and $ are not a shell's here: the words are taken as they stand.
  EXPECT_EQ(EditorCommand("'my editor' $HOME", nullptr, found),
            (std::vector<std::string>{"'my", "editor'", "$HOME"}));
  TEditTarget target;
  target.Name = "-rf";
  target.Line = 7;
  EXPECT_EQ(EditorArguments({"vi"}, target), (std::vector<std::string>{"vi", "+7", "./-rf"}));
  target.Name = "src/a.c";
  EXPECT_EQ(EditorArguments({"vi"}, target), (std::vector<std::string>{"vi", "+7", "src/a.c"}));
}

// Sets an environment variable for one test.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const std::optional<std::string>& value) : Name(name) {
    if (const char* old = std::getenv(name)) {
      Old = old;
    }
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (Old) {
      setenv(Name, Old->c_str(), 1);
    } else {
      unsetenv(Name);
    }
  }

 private:
  const char* Name;
  std::optional<std::string> Old;
};

class EditorStartTest : public ::testing::Test {
 protected:
  EditorStartTest() : Terminal(80, 25), App(Terminal) {
    App.Initialize();
    // The viewer's features, as the application attaches them.
    AttachResultActions();
    WriteTextFile(Dir / "src.c", "one\nint two\n");
    WriteTextFile(
        Dir / "editor",
        "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > " + Dir / "log" + "\n",
        /*executable=*/true);
  }
  TResultWindow* Show(const std::string& bytes, const TResultSearch& search) {
    WriteTextFile(Dir / "result", bytes);
    TResultWindow* shown = nullptr;
    App.RunUntilIdle([&] {
      auto* window = new TResultWindow(Dir / "result", "KELDOR.$$$", 1);
      window->Interior->SetSearch(search);
      shown = static_cast<TResultWindow*>(App.InsertWindow(window));
    });
    return shown;
  }

  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
};

TEST_F(EditorStartTest, EnterStartsTheEditorInTheSearchDirectoryAndComesBack) {
  TScopedEnv visual("VISUAL", Dir / "editor" + " -x");
  TResultWindow* w = Show("File src.c:\r\nint two\r\n", SearchFor("int", "", Dir.Path()));
  ASSERT_NE(w, nullptr);
  const int suspends = Terminal.SuspendCount();
  // A Change Dir after the search changes nothing: names stay relative to where it ran.
  TScratchDirectory elsewhere;
  TScopedCurrentDirectory moved(elsewhere.Path());
  Terminal.PushKey(kbDown);
  Terminal.PushKey(kbEnter);
  App.RunUntilIdle();
  EXPECT_EQ(ReadTextFile(Dir / "log"), Dir.Path() + "\n[-x]\n[+2]\n[src.c]\n");
  EXPECT_EQ(Terminal.SuspendCount(), suspends + 1);
  EXPECT_FALSE(Terminal.Suspended());
  // A double click on the header opens the file at its first line.
  Terminal.PushClick(TPoint{3, 2});
  Terminal.PushMouse(evMouseDown, TPoint{3, 2}, mbLeftButton, /*doubleClick=*/true);
  App.RunUntilIdle();
  EXPECT_EQ(ReadTextFile(Dir / "log"), Dir.Path() + "\n[-x]\n[+1]\n[src.c]\n");
}

// A tar.gz holding NAME with TEXT, made with libarchive.
std::string TarGz(const std::string& name, const std::string& text) {
  struct archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_gzip(a);
  std::vector<char> buffer(64 * 1024);
  size_t used = 0;
  archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
  archive_write_header(a, entry);
  archive_write_data(a, text.data(), text.size());
  archive_entry_free(entry);
  archive_write_close(a);
  archive_write_free(a);
  return std::string(buffer.data(), used);
}

TEST_F(EditorStartTest, AnArchiveMemberOpensAsAReadOnlyCopyThatGoesAfterwards) {
  std::filesystem::create_directory(Dir / "private");
  SetMemberCopyDirectory(Dir / "private");
  const std::string archive = TarGz("dir/member.c", "alpha\nint here\nint there\n");
  WriteTextFile(Dir / "t.tgz", archive);
  // The editor tells what it got: its arguments, the copy's text and mode.
  WriteTextFile(Dir / "editor",
                "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; cat \"$2\"; "
                "stat -c mode=%a \"$2\"; } > " +
                    Dir / "log" + "\n",
                /*executable=*/true);
  TScopedEnv visual("VISUAL", Dir / "editor");
  struct TCase {
    const char* Letters;
    const char* Lines;
  };
  // The default form and the UNIX one without numbers find the line in the copy; with n GREP
  // printed it.
  const TCase cases[] = {{"a", "File t.tgz:dir/member.c:\r\nint here\r\nint there\r\n"},
                         {"aon",
                          "t.tgz:dir/member.c:2:int here\r\nt.tgz:dir/member.c:3:int "
                          "there\r\n"},
                         {"ao", "t.tgz:dir/member.c:int here\r\nt.tgz:dir/member.c:int there\r\n"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Letters);
    TResultWindow* w = Show(c.Lines, SearchFor("int", c.Letters, Dir.Path()));
    ASSERT_NE(w, nullptr);
    Terminal.Forget();
    if (std::string(c.Letters) == "a") {
      Terminal.PushKey(kbDown);
    }
    Terminal.PushKey(kbDown);
    Terminal.PushKey(kbEnter);
    // The notice before the editor starts.
    Terminal.PushKey(kbEnter);
    App.RunUntilIdle();
    EXPECT_TRUE(Terminal.Showed("read-only copy")) << Terminal.Text();
    const std::string log = ReadTextFile(Dir / "log");
    EXPECT_NE(log.find("[+3]\n[" + Dir / "private/member-"), std::string::npos) << log;
    EXPECT_NE(log.find("/member.c]\nalpha\nint here\nint there\n"), std::string::npos) << log;
    EXPECT_NE(log.find("mode=400\n"), std::string::npos) << log;
    // The copy is gone, the archive untouched.
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "private"));
    EXPECT_EQ(ReadTextFile(Dir / "t.tgz"), archive);
    App.RunUntilIdle([&] { w->Close(); });
  }
  SetMemberCopyDirectory("");
}

TEST_F(EditorStartTest, GoneFileAndMissingEditorAreReported) {
  TScopedEnv visual("VISUAL", Dir / "editor");
  TResultWindow* w = Show("File gone.c:\r\nint two\r\n", SearchFor("int", "", Dir.Path()));
  ASSERT_NE(w, nullptr);
  Terminal.Forget();
  const int suspends = Terminal.SuspendCount();
  App.RunUntilIdle([&] { EditResultLine(*w->Interior, 1); });
  EXPECT_TRUE(Terminal.Showed(Dir / "gone.c")) << Terminal.Text();
  EXPECT_EQ(Terminal.SuspendCount(), suspends);
  Terminal.PushKey(kbEnter);
  App.RunUntilIdle();

  TScopedEnv missing("VISUAL", Dir / "no-such-editor");
  w = Show("File src.c:\r\nint two\r\n", SearchFor("int", "", Dir.Path()));
  ASSERT_NE(w, nullptr);
  Terminal.Forget();
  App.RunUntilIdle([&] { EditResultLine(*w->Interior, 1); });
  EXPECT_TRUE(Terminal.Showed("Cannot start the editor")) << Terminal.Text();
  EXPECT_FALSE(Terminal.Suspended());
}

}  // namespace
