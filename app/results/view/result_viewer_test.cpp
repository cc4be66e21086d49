// Result lines as the viewer draws them on a memory terminal: tabs expanded to the next multiple
// of eight columns (after wide characters too, and cut by the left edge), the scroll range
// counting the expanded width, and the matches of the window's search in the match colour only
// in the file text of selected lines, never in headers, counts, names or line numbers; the focus
// line, its keys and the bottom frame line's count; the commands it hands the features attached
// from outside.
#include "app/results/view/result_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/results/view/result_window.h"
#include "app/testing/recording_terminal.h"
#include "framework/app/app_palettes.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/views/desktop.h"
#include "grep/option_letters.h"
#include "platform/testing/test_files.h"
#include "support/stored_commands.h"

namespace {

// The window's interior starts at column 1 of row 2; row 2 holds the focus line, so the cases
// look at row 3.
constexpr int kRow = 3;

class ResultViewerTest : public ::testing::Test {
 protected:
  ResultViewerTest() : Terminal(80, 25), App(Terminal) { App.Initialize(); }

  TResultWindow* Show(const std::string& bytes, const TResultSearch* search = nullptr) {
    const std::string path = Dir / "KELDOR.$$$";
    WriteTextFile(path, bytes);
    TResultWindow* shown = nullptr;
    App.RunUntilIdle([&] {
      auto* window = new TResultWindow(path, "KELDOR.$$$", 1);
      if (search != nullptr) {
        window->SetSearch(*search);
      }
      shown = static_cast<TResultWindow*>(App.InsertWindow(window));
    });
    return shown;
  }

  // The row's first WIDTH cells of the interior as text (a wide character once), and a mask
  // with "^" under each marked cell.
  std::string Cells(int row, int width, int from = 1) const {
    std::string out;
    for (int x = from; x < from + width; ++x) {
      const TScreenCell& cell = Terminal.CellAt(x, row);
      if (cell.Part != cpWideRight) {
        AppendUtf8(out, cell.Ch);
      }
    }
    return out;
  }
  std::string Marks(TResultViewer& viewer, int row, int width, int from = 1) const {
    const uint8_t mark = static_cast<uint8_t>(viewer.GetColor(3));
    std::string out;
    for (int x = from; x < from + width; ++x) {
      out += Terminal.AttrAt(x, row) == mark ? '^' : ' ';
    }
    return out;
  }

  TScratchDirectory Dir;
  TRecordingTerminal Terminal;
  TApplication App;
};

TResultSearch Searching(const std::string& pattern, const std::string& letters) {
  TResultSearch search;
  search.Known = true;
  search.Pattern = pattern;
  search.Regex = letters.find('r') != std::string::npos;
  search.IgnoreCase = letters.find('i') != std::string::npos;
  search.WordSearch = letters.find('w') != std::string::npos;
  search.LineNumbers = letters.find('n') != std::string::npos;
  search.UnixFormat = letters.find('o') != std::string::npos;
  search.CountOnly = letters.find('c') != std::string::npos;
  search.NamesOnly = letters.find('l') != std::string::npos;
  search.Invert = letters.find('v') != std::string::npos;
  search.Verbose = letters.find('z') != std::string::npos;
  return search;
}

TEST_F(ResultViewerTest, TabsAndMatchesAsDrawn) {
  struct TCase {
    const char* Line;
    const char* Pattern;  // null: no search
    const char* Letters;  // GREP's options of the search
    int FirstColumn;      // Delta.X
    const char* Shown;
    const char* Marked;
  };
  const TCase cases[] = {
      // Tabs: to the next multiple of 8, counted in cells.
      {"a\tb", nullptr, "", 0, "a       b ", "          "},
      {"1234567\tX", nullptr, "", 0, "1234567 X ", "          "},
      {"12345678\tX|", nullptr, "", 0, "12345678        X|", "                  "},
      {"\t\tX", nullptr, "", 0, "                X ", "                  "},
      {"日\tX", nullptr, "", 0, "日      X ", "          "},
      {"\tXyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
       nullptr, "", 3, "     Xy", "       "},
      // Other control bytes stay glyphs.
      {"a\x1b"
       "b",
       nullptr, "", 0, "a←b ", "    "},
      // Matches at the start and the end, several in a line, none overlapping.
      {"ab cd ab", "ab", "", 0, "ab cd ab ", "^^    ^^ "},
      {"aaa", "aa", "", 0, "aaa ", "^^  "},
      // Empty matches mark nothing.
      {"abc", "x*", "r", 0, "abc ", "    "},
      {"int Int INT", "int", "i", 0, "int Int INT ", "^^^ ^^^ ^^^ "},
      {"int print int_x (int)", "int", "w", 0, "int print int_x (int) ", "^^^              ^^^  "},
      {"x日本y", "日本", "", 0, "x日本y ", " ^^^^  "},
      // A tab before a match moves the mark with the text.
      {"\tint", "int", "", 0, "        int ", "        ^^^ "},
      {"^x", "^x", "r", 0, "^x ", "   "},
      {"x^x", "\\^x", "r", 0, "x^x ", " ^^ "},
      // Only the file's text: not the line number, not the name.
      {"   12  a1", "1", "n", 0, "   12  a1 ", "        ^ "},
      {"int.c:int x", "int", "o", 0, "int.c:int x ", "      ^^^   "},
      {"int.c:12:int x", "int", "on", 0, "int.c:12:int x ", "         ^^^   "},
      // Headers, count lines and -v results are not marked.
      {"File int.c:", "int", "", 0, "File int.c: ", "            "},
      {"File int.c: 3 lines match", "int", "c", 0, "File int.c: 3 lines match ",
       "                          "},
      {"no int here", "int", "v", 0, "no int here ", "            "},
      {"Binary file int.o matches", "int", "", 0, "Binary file int.o matches ",
       "                          "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const TResultSearch search = Searching(c.Pattern != nullptr ? c.Pattern : "", c.Letters);
    TResultWindow* w =
        Show(std::string("focus\r\n") + c.Line + "\r\n", c.Pattern != nullptr ? &search : nullptr);
    ASSERT_NE(w, nullptr);
    if (c.FirstColumn != 0) {
      App.RunUntilIdle([&] { w->Interior->ScrollTo(c.FirstColumn, 0); });
    }
    const int width = static_cast<int>(std::string(c.Marked).size());
    EXPECT_EQ(Cells(kRow, width), c.Shown);
    EXPECT_EQ(Marks(*w->Interior, kRow, width), c.Marked);
    App.RunUntilIdle([&] { w->Close(); });
  }
}

TEST_F(ResultViewerTest, ContextLinesAndSeparatorsAreDrawnDimmedAndTheirTextUnmarked) {
  TResultSearch search = Searching("foo", "n");
  search.ContextLines = 1;
  TResultWindow* w = Show("File a.txt:\r\n    2- a foo\r\n    3  foo\r\n--\r\n", &search);
  ASSERT_NE(w, nullptr);
  const uint8_t normal = static_cast<uint8_t>(w->Interior->GetColor(1));
  const uint8_t dimmed = static_cast<uint8_t>(w->Interior->GetColor(4));
  ASSERT_NE(normal, dimmed);
  // The Results colour group's "Context line" entry, after the match colour.
  EXPECT_EQ(dimmed, AppPaletteFor(TProgram::AppPalette)[65]);
  EXPECT_EQ(Cells(kRow, 12), "    2- a foo");
  EXPECT_EQ(Terminal.AttrAt(1, kRow), dimmed);
  EXPECT_EQ(Marks(*w->Interior, kRow, 12), "            ");
  EXPECT_EQ(Terminal.AttrAt(1, kRow + 1), normal);
  EXPECT_EQ(Marks(*w->Interior, kRow + 1, 10), "       ^^^");
  EXPECT_EQ(Terminal.AttrAt(1, kRow + 2), dimmed);
  // Without x the same lines are lines GREP selected.
  search.ContextLines = -1;
  App.RunUntilIdle([&] { w->Close(); });
  w = Show("File a.txt:\r\n- a foo\r\n", &search);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Terminal.AttrAt(1, kRow), normal);
}

TEST_F(ResultViewerTest, MarksFollowTheDialectTheSearchUsed) {
  const std::string line = "foo baar foo|bar";
  struct TCase {
    const char* Letters;
    const char* Marked;
  };
  // In the specified dialect "|" is a character; in the extended one it separates alternatives.
  const TCase cases[] = {{"-r", "         ^^^^^^^"}, {"-r-e", "^^^ ^^^^ ^^^ ^^^"}};
  // The extended case runs once GREP.COM has e.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Letters);
    const TResultSearch search =
        SearchFromArguments({c.Letters, "foo|ba+r"}, "foo|ba+r", "", Dir.Path());
    if (std::string(c.Letters).find('e') != std::string::npos &&
        grepcom::FindOptionLetter('e') == nullptr) {
      GTEST_SKIP() << "this GREP.COM has no e";
    }
    TResultWindow* w = Show("focus\r\n" + line + "\r\n", &search);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Marks(*w->Interior, kRow, 16), c.Marked);
    App.RunUntilIdle([&] { w->Close(); });
  }
}

TEST_F(ResultViewerTest, ScrollRangeCountsTheExpandedTabs) {
  TResultWindow* w = Show("ab\r\n\t\tX\r\n" + std::string(255, '\t') + "\r\n");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Interior->Limit.X, 255 * 8);
  w = Show("\t\tX\r\nab\r\n");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Interior->Limit.X, 17);
}

// A line cut at 255 bytes may have gone on with word characters, or not ended where an end
// anchor would match, so a match that ends at the cut is marked only when neither can matter.
TEST_F(ResultViewerTest, AMatchEndingAtTheCutIsMarkedOnlyWhenTheCutCannotMatter) {
  const std::string line = std::string(252, '.') + "int" + "more";
  struct TCase {
    const char* Pattern;
    const char* Letters;
    bool Marked;
  };
  const TCase cases[] = {{"int", "", true}, {"int", "w", false}, {"int$", "r", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Pattern) + " -" + c.Letters);
    const TResultSearch search = Searching(c.Pattern, c.Letters);
    TResultWindow* w = Show("focus\r\n" + line + "\r\n", &search);
    ASSERT_NE(w, nullptr);
    // Scrolled to the end: the last 78 of the 255 cells, the cut line's last five at 74..78.
    App.RunUntilIdle([&] { w->Interior->ScrollTo(255, 0); });
    ASSERT_EQ(w->Interior->Delta.X, 255 - 78);
    EXPECT_EQ(Cells(kRow, 5, 74), "..int");
    EXPECT_EQ(Marks(*w->Interior, kRow, 5, 74), c.Marked ? "  ^^^" : "     ");
    App.RunUntilIdle([&] { w->Close(); });
  }
}

TEST_F(ResultViewerTest, FocusLineFollowsTheKeysAndTheViewFollowsIt) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  TResultWindow* w = Show(bytes);
  ASSERT_NE(w, nullptr);
  TResultViewer& v = *w->Interior;
  const uint8_t focused = static_cast<uint8_t>(v.GetColor(2));
  EXPECT_EQ(v.FocusLine, 0);
  EXPECT_EQ(Terminal.AttrAt(1, 2), focused);
  Terminal.PushKey(kbDown);
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, 1);
  EXPECT_EQ(Terminal.AttrAt(1, 3), focused);
  EXPECT_NE(Terminal.AttrAt(1, 2), focused);
  // A page moves the view along; the focus keeps its row.
  Terminal.PushKey(kbPgDn);
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, 1 + v.Size.Y - 1);
  EXPECT_EQ(v.Delta.Y, v.Size.Y - 1);
  Terminal.PushKey(kbCtrlPgDn);
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, 99);
  EXPECT_EQ(v.Delta.Y, 100 - v.Size.Y);
  Terminal.PushKey(kbDown);
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, 99);
  Terminal.PushKey(kbCtrlPgUp);
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, 0);
  EXPECT_EQ(v.Delta.Y, 0);
  // Scrolled by the wheel, the focus line stays in sight.
  Terminal.PushWheel(TPoint{10, 10}, 1);
  App.RunUntilIdle();
  EXPECT_GT(v.Delta.Y, 0);
  EXPECT_EQ(v.FocusLine, v.Delta.Y);
  // A click puts it on the clicked line.
  Terminal.PushClick(TPoint{5, 6});
  App.RunUntilIdle();
  EXPECT_EQ(v.FocusLine, v.Delta.Y + 4);
}

TEST_F(ResultViewerTest, BottomFrameLineShowsTheCount) {
  const TResultSearch search = Searching("int", "");
  TResultWindow* w = Show("File a.c:\r\nint a\r\nint b\r\nFile b.c:\r\nint c\r\n", &search);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Terminal.RowText(23).rfind("╚═ 3 lines ◄", 0), 0u) << Terminal.RowText(23);
  const TResultSearch names = Searching("int", "l");
  w = Show("a.c\r\nb.c\r\n", &names);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(Terminal.RowText(23).find(" 2 files "), std::string::npos);
}

// Ten million lines need eighteen columns: the count shows whole and the bar moves aside; the
// search's name follows it, shortened to what the count leaves.
TEST_F(ResultViewerTest, BottomFrameLineShowsTheWholeCountAndTheSearch) {
  TResultSearch search = Searching("x", "");
  search.Text = "a_rather_long_search_text_for_a_frame";
  search.Mask = "*.txt";
  std::string lines;
  lines.reserve(10'000'000 * 3);
  for (int i = 0; i < 10'000'000; ++i) {
    lines += "x\r\n";
  }
  TResultWindow* w = Show(lines, &search);
  ASSERT_NE(w, nullptr);
  App.RunUntilIdle();
  const std::string frame = Terminal.RowText(23);
  EXPECT_EQ(frame.rfind("╚═ 10,000,000 lines · a_rather_long_search_text_for…"
                        " ◄",
                        0),
            0u)
      << frame;
  // The name takes no more than two thirds of the row between the corners.
  EXPECT_EQ(TextWidth(frame.substr(0, frame.find("◄"))), 2 + (76 - 76 / 3)) << frame;
}

// The viewer turns its keys and a double click into commands and offers each to the attached
// features in turn, the focus line already where the user put it; a command no feature takes
// goes on as before.
TEST_F(ResultViewerTest, FeaturesAttachedFromOutsideGetTheViewersCommands) {
  struct TSeen {
    uint16_t Command;
    int Focus;
  };
  std::vector<TSeen> declined;
  std::vector<TSeen> taken;
  const TViewerWiring before = TResultViewer::Wiring;
  TResultViewer::Wiring.Features = {
      [&](TResultViewer& viewer, TEvent& event) {
        if (event.What == evCommand) {
          declined.push_back({event.Message.Command, viewer.FocusLine});
        }
        return false;
      },
      [&](TResultViewer& viewer, TEvent& event) {
        if (event.What != evCommand || event.Message.Command == cmFindPrevious) {
          return false;
        }
        taken.push_back({event.Message.Command, viewer.FocusLine});
        return true;
      },
  };
  TResultWindow* w = Show("one\r\ntwo\r\nthree\r\n");
  ASSERT_NE(w, nullptr);
  struct TCase {
    const char* Name;
    std::function<void()> Do;
    uint16_t Command;
    int Focus;
    bool Taken;
  } const kCases[] = {
      {"Enter", [&] { Terminal.PushKey(kbEnter); }, cmEditLine, 0, true},
      {"double click",
       [&] {
         Terminal.PushDoubleClick(TPoint{5, 4});
       },
       cmEditLine, 2, true},
      {"Ctrl-F", [&] { Terminal.PushKey(kbCtrlF); }, cmFindInWindow, 2, true},
      {"F3", [&] { Terminal.PushKey(kbF3); }, cmFindNext, 2, true},
      {"Shift-F3, which no feature takes", [&] { Terminal.PushKey(kbShiftF3); }, cmFindPrevious, 2,
       false},
      {"the menu's command",
       [&] {
         TEvent command = TEvent::Command(cmEditLine);
         w->Interior->HandleEvent(command);
       },
       cmEditLine, 2, true},
  };
  for (const TCase& c : kCases) {
    declined.clear();
    taken.clear();
    c.Do();
    App.RunUntilIdle();
    ASSERT_EQ(declined.size(), 1u) << c.Name;
    EXPECT_EQ(declined[0].Command, c.Command) << c.Name;
    EXPECT_EQ(declined[0].Focus, c.Focus) << c.Name;
    EXPECT_EQ(taken.size(), c.Taken ? 1u : 0u) << c.Name;
  }
  TResultViewer::Wiring = before;
}

}  // namespace
