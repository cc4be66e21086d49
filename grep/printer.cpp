// Output formats. Line numbers arrive relative to each slice; the printer adds up the slices'
// line ends to make them absolute, so slices can be searched in any order.
#include "grep/printer.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "grep/utf8.h"

namespace grepcom {

Printer::Printer(const Options& options, bool terminal_safe)
    : options_(options),
      context_(options.ContextLines >= 0 && !options.CountOnly && !options.NamesOnly),
      terminal_safe_(terminal_safe) {}

void AppendEscaped(std::string& out, std::string_view text) {
  for (size_t k = 0; k < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[k]);
    uint32_t code = 0;
    size_t length = byte < 0x80 ? 1 : DecodeUtf8(text.substr(k), code);
    // C0 but tab, DEL, C1 (in UTF-8 C2 80..C2 9F), and a byte that is no part of a UTF-8
    // character: a lone 0x9B is the 8-bit CSI on some terminals.
    bool control = (byte < 0x20 && byte != '\t') || byte == 0x7F || length == 0 ||
                   (length == 2 && code >= 0x80 && code <= 0x9F);
    if (!control) {
      out.append(text.substr(k, length));
      k += length;
      continue;
    }
    for (size_t end = k + std::max<size_t>(length, 1); k < end; ++k) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[k]));
      out += escaped;
    }
  }
}

namespace {

// The bytes at the end of `text` that begin a UTF-8 character still to be completed.
size_t OpenSequence(std::string_view text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    unsigned char byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) {
      continue;  // a continuation byte: its lead is further back
    }
    size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

}  // namespace

void Complain(std::string_view message) {
  std::string line = "GREP.COM: ";
  AppendEscaped(line, message);
  line += '\n';
  ssize_t ignored = write(2, line.data(), line.size());
  (void)ignored;
}

namespace {

bool NeedsQuoting(std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '"') {
      return true;
    }
  }
  return false;
}

// `terminal_safe`: a byte that is no part of a UTF-8 character is shown as \xHH too.
void AppendQuotedName(std::string& out, std::string_view name, bool terminal_safe = false) {
  out += '"';
  for (size_t k = 0; k < name.size(); ++k) {
    const auto byte = static_cast<unsigned char>(name[k]);
    uint32_t code = 0;
    const size_t length = byte < 0x80 ? 1 : DecodeUtf8(name.substr(k), code);
    if (terminal_safe && length > 1 && !(length == 2 && code <= 0x9F)) {
      out.append(name.substr(k, length));
      k += length - 1;
      continue;
    }
    const bool c1 = byte == 0xC2 && k + 1 < name.size() &&
                    static_cast<unsigned char>(name[k + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[k + 1]) <= 0x9F;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F || c1 || (terminal_safe && length == 0)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
}

size_t PrintedNameSize(std::string_view name) {
  if (!NeedsQuoting(name)) {
    return name.size();
  }
  std::string quoted;
  AppendQuotedName(quoted, name);
  return quoted.size();
}

}  // namespace

void Printer::AppendName(std::string& out, std::string_view name) const {
  // A name that would split its line, or start what reads as a quoted one, is quoted; every
  // other name stays as it is.
  if (NeedsQuoting(name)) {
    AppendQuotedName(out, name, terminal_safe_);
  } else {
    AppendText(out, name);
  }
}

void Printer::AppendText(std::string& out, std::string_view text) const {
  if (terminal_safe_) {
    AppendEscaped(out, text);
  } else {
    out.append(text);
  }
}

void Printer::AppendCountLine(std::string& out, const FileResult& file, uint64_t count) const {
  std::string number = std::to_string(count);
  if (options_.UnixFormat) {
    AppendName(out, file.Name);
    out += ":" + number + "\n";
  } else {
    out += "File ";
    AppendName(out, file.Name);
    out += ": " + number + " lines match\n";
  }
}

uint64_t Printer::Print(const FileResult& file, std::string& out) const {
  uint64_t selected = 0;
  bool binary = false;
  for (const UnitResult& unit : file.Units) {
    selected += unit.Selected;
    binary = binary || unit.Binary;
  }
  if (options_.NamesOnly && !options_.Verbose) {
    if (selected > 0) {
      AppendName(out, file.Name);
      out += "\n";
    }
    return selected;
  }
  if (selected == 0 && !options_.Verbose) {
    return 0;
  }
  if (options_.Verbose) {
    AppendCountLine(out, file, selected);
  }
  if (options_.CountOnly || options_.NamesOnly) {
    if (!options_.Verbose) {
      AppendCountLine(out, file, selected);
    }
    return selected;
  }
  if (binary) {
    if (selected > 0) {
      out += "Binary file ";
      AppendName(out, file.Name);
      out += " matches\n";
    }
    return selected;
  }
  if (!options_.Verbose && !options_.UnixFormat) {
    out += "File ";
    AppendName(out, file.Name);
    out += ":\n";
  }
  uint64_t base = 1;
  Groups groups;
  for (const UnitResult& unit : file.Units) {
    AppendLines(out, file.Name, unit, base, groups);
    base += unit.Newlines;
  }
  return selected;
}

bool Printer::PrintsGroups(const FileResult& file) const {
  if (!context_) {
    return false;
  }
  for (const UnitResult& unit : file.Units) {
    if (unit.Binary) {
      return false;
    }
  }
  for (const UnitResult& unit : file.Units) {
    if (unit.Selected > 0) {
      return true;
    }
  }
  return false;
}

size_t Printer::SizeHint(const FileResult& file) const {
  uint64_t selected = 0;
  for (const UnitResult& unit : file.Units) {
    selected += unit.Selected;
  }
  if (selected == 0 && !options_.Verbose) {
    return 0;  // nothing to print, which is most files
  }
  const size_t name_size = PrintedNameSize(file.Name);
  size_t size = 2 * name_size + 40;  // a header, a count line, a binary file's line
  if (options_.CountOnly || options_.NamesOnly) {
    return size;
  }
  uint64_t last_line = 1;
  size_t lines = 0;
  for (const UnitResult& unit : file.Units) {
    last_line += unit.Newlines;
    lines += unit.Lines.size() + unit.Context.size();
    size += unit.Text.size();
  }
  size_t digits = std::to_string(last_line).size();
  size_t per_line = options_.UnixFormat ? name_size + 1 : 0;
  if (options_.LineNumbers) {
    per_line += options_.UnixFormat ? digits + 1 : std::max<size_t>(digits, 5) + 2;
  } else if (context_ && !options_.UnixFormat) {
    per_line += 2;  // a context line's mark
  }
  if (context_) {
    per_line += 3;  // a "--" line at most before each line
  }
  return size + lines * per_line;
}

void Printer::AppendLines(std::string& out, std::string_view name, const UnitResult& unit,
                          uint64_t base, Groups& groups) const {
  if (!options_.UnixFormat && !options_.LineNumbers && !terminal_safe_ && unit.LongLines.empty() &&
      !context_) {
    out.append(unit.Text);  // the lines as they stand
    return;
  }
  std::string prefix;  // "NAME" of the UNIX format, escaped once for all the lines
  if (options_.UnixFormat) {
    AppendName(prefix, name);
  }
  std::string_view text(unit.Text);
  int source = -1;
  if (!unit.LongLines.empty()) {
    source = unit.Source->OpenForReading();
    if (source < 0) {
      std::string why = errno == ESTALE ? "it was replaced" : std::strerror(errno);
      Complain("cannot read the long lines of " + std::string(name) + " again: " + why);
      read_back_failed_ = true;
    }
  }
  // Selected lines, context lines and long lines, each in order, go out merged by their numbers.
  auto line = unit.Lines.begin();
  auto context = unit.Context.begin();
  auto long_line = unit.LongLines.begin();
  constexpr uint64_t kEnd = UINT64_MAX;
  while (true) {
    uint64_t at_line = line != unit.Lines.end() ? line->Line : kEnd;
    uint64_t at_context = context != unit.Context.end() ? context->Line : kEnd;
    uint64_t at_long = long_line != unit.LongLines.end() ? long_line->Line : kEnd;
    uint64_t number = std::min({at_line, at_context, at_long});
    if (number == kEnd) {
      break;
    }
    if (number == at_long && source < 0) {
      ++long_line;  // told once above; the line cannot be shown
      continue;
    }
    bool is_context = number == at_long ? long_line->Context : number == at_context;
    if (context_) {
      if (groups.Any && base + number != groups.Next) {
        out += "--\n";
      }
      groups.Any = true;
      groups.Next = base + number + 1;
    }
    if (options_.UnixFormat) {
      out += prefix;
      out += is_context ? '-' : ':';
    }
    if (options_.LineNumbers) {
      AppendNumber(out, base + number, options_.UnixFormat, is_context);
    } else if (is_context && !options_.UnixFormat) {
      out += "- ";
    }
    if (number == at_long) {
      AppendLongLine(out, source, *long_line);
      ++long_line;
      continue;
    }
    const LineRecord& record = number == at_context ? *context++ : *line++;
    if (terminal_safe_) {
      AppendEscaped(out, text.substr(record.Offset, record.Length));
      out += '\n';
    } else {
      out.append(text.substr(record.Offset, record.Length + 1));  // with its "\n"
    }
  }
  if (source >= 0 && source != unit.Source->Fd) {
    close(source);
  }
}

// Reads the line back in pieces, handing the output on between them, so that it is never held
// whole. What can no longer be read (the file shrank) is left out.
void Printer::AppendLongLine(std::string& out, int source, const LongLineRecord& line) const {
  constexpr size_t kChunk = 64 * 1024;
  std::string chunk(kChunk + 3, '\0');
  uint64_t done = 0;
  size_t carried = 0;  // the start of a character the next piece completes
  while (done < line.Length) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, line.Length - done));
    ssize_t got =
        pread(source, chunk.data() + carried, want, static_cast<off_t>(line.Offset + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<uint64_t>(got);
    size_t have = carried + static_cast<size_t>(got);
    carried = 0;
    if (terminal_safe_) {
      if (done < line.Length) {
        carried = OpenSequence(std::string_view(chunk.data(), have));
      }
      AppendEscaped(out, std::string_view(chunk.data(), have - carried));
      std::memmove(chunk.data(), chunk.data() + have - carried, carried);
    } else {
      out.append(chunk.data(), have);
    }
    if (drain_) {
      drain_();
    }
  }
  out += '\n';
}

// "N:" in the UNIX format, else N right-aligned in 5 columns and two blanks; a context line's
// number is followed by "-" instead, and by "- " in the second form.
void Printer::AppendNumber(std::string& out, uint64_t number, bool unix_format, bool context) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  if (unix_format) {
    out.append(at, end);
    out += context ? '-' : ':';
    return;
  }
  for (ptrdiff_t width = end - at; width < 5; ++width) {
    out += ' ';
  }
  out.append(at, end);
  out += context ? "- " : "  ";
}

void Printer::PrintSlice(std::string_view name, const UnitResult& unit, Stream& stream,
                         std::string& out) const {
  stream.Selected += unit.Selected;
  stream.Binary = stream.Binary || unit.Binary;
  if (stream.Binary) {
    stream.BinarySelected += unit.Selected;
  } else if (!unit.Lines.empty() || !unit.LongLines.empty() || unit.LinesFormatted) {
    if (!stream.HeaderDone && !options_.UnixFormat) {
      out += "File ";
      AppendName(out, name);
      out += ":\n";
    }
    stream.HeaderDone = true;
    if (!unit.LinesFormatted) {
      AppendLines(out, name, unit, stream.Base, stream.Printed);
    }
  }
  stream.Base += unit.Newlines;
}

bool Printer::FormatSlice(std::string_view name, UnitResult& unit, std::string& out) const {
  if (options_.LineNumbers || terminal_safe_ || context_ || unit.Binary || unit.Lines.empty() ||
      !unit.LongLines.empty() || !unit.Context.empty()) {
    out.clear();
    return false;
  }
  if (!options_.UnixFormat) {
    out.clear();
    out.swap(unit.Text);  // the lines as they stand
  } else {
    // `out` may come with the bytes of an earlier slice, which are overwritten: resizing
    // fills only what it adds with zeros, for a buffer of the last slice's size nearly none.
    size_t prefix = name.size() + 1;
    out.resize(unit.Text.size() + unit.Lines.size() * prefix);
    char* at = out.data();
    for (const LineRecord& line : unit.Lines) {
      std::memcpy(at, name.data(), name.size());
      at[name.size()] = ':';
      at += prefix;
      std::memcpy(at, unit.Text.data() + line.Offset, line.Length + 1);  // with its "\n"
      at += line.Length + 1;
    }
  }
  unit.Text.clear();
  unit.Lines.clear();
  unit.LinesFormatted = true;
  return true;
}

void Printer::PrintPart(std::string_view name, const UnitResult& unit, Stream& stream,
                        std::string& out) const {
  if (unit.Lines.empty() && unit.LongLines.empty() && unit.Context.empty()) {
    return;
  }
  if (!stream.HeaderDone && !options_.UnixFormat) {
    out += "File ";
    AppendName(out, name);
    out += ":\n";
  }
  stream.HeaderDone = true;
  stream.Selected += unit.Lines.size();
  for (const LongLineRecord& line : unit.LongLines) {
    stream.Selected += !line.Context;
  }
  AppendLines(out, name, unit, stream.Base, stream.Printed);
}

void Printer::FinishStream(std::string_view name, const Stream& stream, std::string& out) const {
  if (stream.BinarySelected > 0) {
    out += "Binary file ";
    AppendName(out, name);
    out += " matches\n";
  }
}

void Printer::PrintNoFiles(std::string_view mask, std::string& out) const {
  out += "No files matching: ";
  AppendText(out, mask);
  out += "\n";
}

}  // namespace grepcom
