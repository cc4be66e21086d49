// The output formats over fixed results: a two-slice file with three lines, an empty file and a
// binary one, printed under each option combination.
#include "grep/printer.h"

#include <gtest/gtest.h>

namespace grepcom {
namespace {

// Builds one slice the way the printer reads it: the texts lie end to end in Text, and each record
// holds a line number counted from 0 within the slice, the text's offset and its length.
UnitResult Unit(std::vector<std::pair<uint64_t, std::string>> lines, uint64_t newlines) {
  UnitResult unit;
  for (auto& [line, text] : lines) {
    // The offset must be taken before the text is appended. For "begin" and "x begin" the records
    // are {0, 0, 5} and {4, 6, 7}; the newline lies between the texts but is not in the length.
    unit.Lines.push_back({line, unit.Text.size(), text.size()});
    unit.Text += text + "\n";
  }
  unit.Selected = unit.Lines.size();
  // Newlines is given apart from the lines because a slice also holds lines that were not
  // selected; the numbers of the next slice start after all of them.
  unit.Newlines = newlines;
  return unit;
}

FileResult Lines() {
  FileResult file;
  file.Name = "src/a.c";
  file.Units.push_back(Unit({{0, "begin"}, {4, "x begin"}}, 10));
  file.Units.push_back(Unit({{2, "end begin"}}, 5));
  return file;
}

// A file with lines but none selected leaves no trace in the output unless z asks for zero counts.
FileResult Empty() {
  FileResult file;
  file.Name = "b.c";
  file.Units.push_back(Unit({}, 3));
  return file;
}

// The text "junk" must never show up: for a binary file the printer gives a count, a name or the
// "Binary file" line instead.
FileResult Binary() {
  FileResult file;
  file.Name = "c.bin";
  file.Units.push_back(Unit({{0, "junk"}}, 1));
  file.Units[0].Binary = true;
  return file;
}

TEST(PrinterTest, Formats) {
  struct Case {
    const char* Letters;
    std::string Expected;
  };
  // Each expected text is the output of the three files one after the other, so it also shows
  // which files a form leaves out.
  const Case cases[] = {
      {"", "File src/a.c:\nbegin\nx begin\nend begin\nBinary file c.bin matches\n"},
      {"n",
       "File src/a.c:\n    1  begin\n    5  x begin\n   13  end begin\n"
       "Binary file c.bin matches\n"},
      {"o", "src/a.c:begin\nsrc/a.c:x begin\nsrc/a.c:end begin\nBinary file c.bin matches\n"},
      {"on",
       "src/a.c:1:begin\nsrc/a.c:5:x begin\nsrc/a.c:13:end begin\nBinary file c.bin matches\n"},
      {"c", "File src/a.c: 3 lines match\nFile c.bin: 1 lines match\n"},
      {"co", "src/a.c:3\nc.bin:1\n"},
      {"cz", "File src/a.c: 3 lines match\nFile b.c: 0 lines match\nFile c.bin: 1 lines match\n"},
      {"coz", "src/a.c:3\nb.c:0\nc.bin:1\n"},
      {"l", "src/a.c\nc.bin\n"},
      {"lo", "src/a.c\nc.bin\n"},
      {"z",
       "File src/a.c: 3 lines match\nbegin\nx begin\nend begin\nFile b.c: 0 lines match\n"
       "File c.bin: 1 lines match\nBinary file c.bin matches\n"},
  };
  for (const Case& c : cases) {
    Options options;
    // No value means the argument was accepted. The first row passes a bare "-", which must be
    // accepted too and leaves the plain form with headers.
    ASSERT_FALSE(ApplyOptionArgument(std::string("-") + c.Letters, options).has_value());
    Printer printer(options, false);
    std::string out;
    // Print appends, so one string gathers the three files. The returned number is that of the
    // selected lines in every form, even where only names are printed.
    EXPECT_EQ(printer.Print(Lines(), out), 3u);
    EXPECT_EQ(printer.Print(Empty(), out), 0u);
    EXPECT_EQ(printer.Print(Binary(), out), 1u);
    EXPECT_EQ(out, c.Expected) << "-" << c.Letters;
    // Workers make each file's output in a block of this size before it waits to be printed.
    for (const FileResult& file : {Lines(), Empty(), Binary()}) {
      // The hint is for one file, so it is held against that file's output alone. It may exceed it
      // by at most 64 bytes, which keeps a block sized by it from being wasteful.
      std::string alone;
      printer.Print(file, alone);
      EXPECT_GE(printer.SizeHint(file), alone.size()) << "-" << c.Letters << " " << file.Name;
      EXPECT_LE(printer.SizeHint(file), alone.size() + 64) << "-" << c.Letters << " " << file.Name;
    }
  }
}

TEST(PrinterTest, EscapingShowsEveryByteThatCouldActOnATerminal) {
  // Some literals are split because a \x escape takes in every hex digit after it: "\x9b" followed
  // directly by "2" would be read as one longer escape. Of the byte pairs, c2 9b decodes to
  // U+009B, a C1 control, and is escaped, while c2 a0 is U+00A0, just past that range, and stays.
  const struct {
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"plain\ttab", "plain\ttab"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"a\xc2\x9b"
       "b",
       "a\\xc2\\x9b"
       "b"},  // C1 in UTF-8
      {"a\x9b"
       "2J",
       "a\\x9b"
       "2J"},  // a lone C1 byte
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"x\xe2\x82", "x\\xe2\\x82"},         // cut short
      {"\xc2\xa0", "\xc2\xa0"},             // beyond C1
  };
  for (const auto& c : cases) {
    std::string out;
    AppendEscaped(out, c.Text);
    EXPECT_EQ(out, c.Shown) << c.Text;
  }
}

TEST(PrinterTest, TerminalSafeOutputShowsControlBytes) {
  FileResult file;
  file.Name = "a\x1b[2J\x9b\xc3\xa9.c";
  file.Units.push_back(Unit({{0, "x\x1b]0;title\x07\ty\xc2\x9b\x9b"}}, 1));
  Options options;
  // The UNIX form puts name and text on one line, so a single comparison covers both.
  options.UnixFormat = true;
  std::string out;
  Printer(options, true).Print(file, out);
  // The tab in the text stays, while ESC, BEL, the lone 9b and the pair c2 9b are escaped; the
  // valid two-byte character in the name is kept.
  EXPECT_EQ(out, "\"a\\x1b[2J\\x9b\xc3\xa9.c\":x\\x1b]0;title\\x07\ty\\xc2\\x9b\\x9b\n");
  out.clear();
  Printer(options, false).Print(file, out);
  // Without terminal safety the text passes through byte for byte. The name is still quoted for
  // its ESC, but its 9b byte now stays raw.
  EXPECT_EQ(out, "\"a\\x1b[2J\x9b\xc3\xa9.c\":x\x1b]0;title\x07\ty\xc2\x9b\x9b\n");
  out.clear();
  Printer(options, true).PrintNoFiles("*.PAS", out);
  EXPECT_EQ(out, "No files matching: *.PAS\n");
}

TEST(PrinterTest, NamesThatWouldSplitTheirLineAreQuotedInEveryForm) {
  struct Case {
    const char* Letters;
    std::string Name;
    std::string Expected;
  };
  // Unquoted, this name would end its line early and make the rest look like the header of another
  // file.
  const std::string split = "a.c\nFile b.c:";
  const std::string quoted = "\"a.c\\nFile b.c:\"";
  const Case cases[] = {
      {"", split, "File " + quoted + ":\nbegin\n"},
      {"o", split, quoted + ":begin\n"},
      {"on", split, quoted + ":1:begin\n"},
      {"c", split, "File " + quoted + ": 1 lines match\n"},
      {"co", split, quoted + ":1\n"},
      {"l", split, quoted + "\n"},
      {"z", split, "File " + quoted + ": 1 lines match\nbegin\n"},
      // The quote itself, a backslash beside it, a tab and another control byte.
      {"", "say \"hi\".c", "File \"say \\\"hi\\\".c\":\nbegin\n"},
      {"o", "tab\there\\\r\x01.c", "\"tab\\there\\\\\\r\\x01.c\":begin\n"},
      // Every other name stays byte for byte, a backslash or a blank included.
      {"o", "dir\\name with blanks.c", "dir\\name with blanks.c:begin\n"},
      {"", "caf\xc3\xa9.c", "File caf\xc3\xa9.c:\nbegin\n"},
  };
  for (const Case& c : cases) {
    Options options;
    ASSERT_FALSE(ApplyOptionArgument(std::string("-") + c.Letters, options).has_value());
    FileResult file;
    // Name is only a view, so the row's string has to outlive the result; the table does.
    file.Name = c.Name;
    file.Units.push_back(Unit({{0, "begin"}}, 1));
    // Quoting does not depend on the terminal setting, so both runs expect the same text.
    for (bool terminal : {false, true}) {
      std::string out;
      Printer printer(options, terminal);
      printer.Print(file, out);
      EXPECT_EQ(out, c.Expected) << "-" << c.Letters << " " << c.Name;
      // The hint has to allow for quoting: the split name grows from 13 to 16 bytes, two for the
      // quotes and one for the newline written as \n.
      EXPECT_GE(printer.SizeHint(file), out.size()) << "-" << c.Letters << " " << c.Name;
    }
  }
}

}  // namespace
}  // namespace grepcom

namespace grepcom {
namespace {

// A slice whose selected lines 2 and 9 come with context lines 1, 3 and 8 (numbers from 0): the
// marks of each form, the "--" where the numbers do not touch, and a size hint that holds the
// output.
TEST(PrinterTest, ContextLinesInEachForm) {
  FileResult file;
  file.Name = "a.c";
  UnitResult unit;
  // Selected and context lines go to separate lists but share one Text, so the printer has to
  // merge the lists by line number.
  auto add = [&unit](std::vector<LineRecord>& to, uint64_t line, const std::string& text) {
    to.push_back({line, unit.Text.size(), text.size()});
    unit.Text += text + "\n";
  };
  add(unit.Context, 1, "one");
  add(unit.Lines, 2, "two hit");
  add(unit.Context, 3, "three");
  add(unit.Context, 8, "eight");
  add(unit.Lines, 9, "nine hit");
  // Context lines are not selected, so they count neither here nor in Print's result.
  unit.Selected = 2;
  unit.Newlines = 12;
  // The lambda refers to this local unit, so lines added after the move would not reach the file.
  file.Units.push_back(std::move(unit));
  struct Case {
    const char* Letters;
    std::string Expected;
  };
  const Case cases[] = {
      {"x1on", "a.c-2-one\na.c:3:two hit\na.c-4-three\n--\na.c-9-eight\na.c:10:nine hit\n"},
      {"x1o", "a.c-one\na.c:two hit\na.c-three\n--\na.c-eight\na.c:nine hit\n"},
      {"x1n",
       "File a.c:\n    2- one\n    3  two hit\n    4- three\n--\n    9- eight\n   10  nine hit\n"},
      {"x1", "File a.c:\n- one\ntwo hit\n- three\n--\n- eight\nnine hit\n"},
      {"x1c", "File a.c: 2 lines match\n"},
  };
  for (const Case& c : cases) {
    Options options;
    ASSERT_FALSE(ApplyOptionArgument(std::string("-") + c.Letters, options).has_value());
    Printer printer(options, false);
    std::string out;
    EXPECT_EQ(printer.Print(file, out), 2u) << c.Letters;
    EXPECT_EQ(out, c.Expected) << c.Letters;
    EXPECT_GE(printer.SizeHint(file), out.size()) << c.Letters;
    // The count form prints no lines and so has no groups, even with context asked for. The
    // letters are made a string so that their text is compared and not the pointers.
    EXPECT_EQ(printer.PrintsGroups(file), std::string(c.Letters) != "x1c") << c.Letters;
  }
}

}  // namespace
}  // namespace grepcom
