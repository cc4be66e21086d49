// Marks are line starts with their numbers, in order: the first line's, the last line start of
// every chunk counted, and the start of the line behind a line longer than a chunk, so that
// finding a line reads at most about a chunk from the mark before it, and the line behind a
// long line is found without reading the long line again.
#include "app/results/preview/file_window.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/peek_file.h"

namespace {

constexpr std::size_t kChunk = 256 * 1024;  // counted at a time, and about the room between marks
constexpr std::size_t kRead = 64 * 1024;    // read at a time to find or show a line

struct TMark {
  std::uint64_t Line;
  std::uint64_t Offset;
};

// Line ends in [data, data + length), a word at a time: each byte equal to '\n' becomes a byte
// with only its high bit set, with no carries between bytes.
std::uint64_t CountLineEnds(const char* data, std::size_t length) {
  constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0Aull;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t count = 0;
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + k, 8);
    std::uint64_t x = word ^ kNewlines;
    std::uint64_t zero = ~(((x & kLow) + kLow) | x | kLow);
    count += static_cast<std::uint64_t>(std::popcount(zero));
  }
  for (; k < length; ++k) {
    count += data[k] == '\n';
  }
  return count;
}

TFileWindowState StateOf(TPeekState state) {
  switch (state) {
    case TPeekState::Readable:
      return TFileWindowState::Shown;
    case TPeekState::Gone:
      return TFileWindowState::Gone;
    case TPeekState::Unreadable:
      return TFileWindowState::Unreadable;
    case TPeekState::Fifo:
      return TFileWindowState::Fifo;
    case TPeekState::Device:
      return TFileWindowState::Device;
    case TPeekState::Directory:
      return TFileWindowState::Directory;
    case TPeekState::Other:
      break;
  }
  return TFileWindowState::NotAFile;
}

}  // namespace

// What is known of one file's lines.
struct TFileWindow::TIndex {
  std::string Path;
  TPeekIdentity Identity;
  std::vector<TMark> Marks{{1, 0}};
  std::uint64_t Counted = 0;  // bytes counted from the start
  std::uint64_t Line = 1;     // the number of the line that byte Counted lies in
  bool EndKnown = false;
  std::uint64_t TotalLines = 0;
  char LastByte = 0;  // the last byte counted
  std::vector<char> Buffer;

  // Counts on until the start of line TARGET is marked or passed, the end is reached or BUDGET
  // bytes are read; false on a read error.
  bool CountTo(TPeekFile& file, std::uint64_t target, std::uint64_t budget, std::uint64_t& read) {
    Buffer.resize(kChunk);
    while (!EndKnown && Line < target && budget > 0) {
      std::size_t want = static_cast<std::size_t>(
          std::min<std::uint64_t>({kChunk, budget, Identity.Size - Counted}));
      long got = want == 0 ? 0 : file.ReadAt(Counted, Buffer.data(), want);
      if (got < 0) {
        return false;
      }
      read += static_cast<std::uint64_t>(got);
      budget -= std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(got));
      if (got == 0) {
        // The end: a last line without a line end is a line too.
        EndKnown = true;
        TotalLines = Counted == 0 || LastByte == '\n' ? Line - 1 : Line;
        break;
      }
      const char* data = Buffer.data();
      std::size_t length = static_cast<std::size_t>(got);
      std::uint64_t ends = CountLineEnds(data, length);
      if (ends > 0) {
        if (Counted - Marks.back().Offset > kChunk) {
          // The line behind a long one.
          const char* first = static_cast<const char*>(std::memchr(data, '\n', length));
          Marks.push_back({Line + 1, Counted + static_cast<std::uint64_t>(first - data) + 1});
        }
        const char* last = static_cast<const char*>(memrchr(data, '\n', length));
        TMark mark{Line + ends, Counted + static_cast<std::uint64_t>(last - data) + 1};
        if (mark.Line != Marks.back().Line) {
          Marks.push_back(mark);
        }
      }
      LastByte = data[length - 1];
      Line += ends;
      Counted += static_cast<std::uint64_t>(got);
    }
    return true;
  }

  // The offset of the start of line TARGET, which lies in the part counted; false on a read
  // error.
  bool Locate(TPeekFile& file, std::uint64_t target, std::uint64_t& offset, std::uint64_t& read) {
    auto after =
        std::upper_bound(Marks.begin(), Marks.end(), target,
                         [](std::uint64_t line, const TMark& mark) { return line < mark.Line; });
    TMark at = *(after - 1);
    Buffer.resize(kChunk);
    while (at.Line < target) {
      long got = file.ReadAt(at.Offset, Buffer.data(), kRead);
      if (got <= 0) {
        return false;
      }
      read += static_cast<std::uint64_t>(got);
      const char* data = Buffer.data();
      const char* end = data + got;
      const char* scan = data;
      while (at.Line < target) {
        const char* newline = static_cast<const char*>(std::memchr(scan, '\n', end - scan));
        if (newline == nullptr) {
          break;
        }
        ++at.Line;
        scan = newline + 1;
      }
      at.Offset += static_cast<std::uint64_t>(scan - data);
      if (scan == data && at.Line < target) {
        at.Offset += static_cast<std::uint64_t>(got);  // inside a long line
      }
    }
    offset = at.Offset;
    return true;
  }
};

TFileWindow::TFileWindow(TFileWindowLimits limits) : Limits_(limits) {}

TFileWindow::~TFileWindow() = default;

TFileWindowView TFileWindow::Around(const std::string& path, std::uint64_t line,
                                    std::size_t height) {
  return Show(path, line, height, true);
}

TFileWindowView TFileWindow::From(const std::string& path, std::uint64_t first,
                                  std::size_t height) {
  return Show(path, first, height, false);
}

TFileWindowView TFileWindow::Show(const std::string& path, std::uint64_t line, std::size_t height,
                                  bool centre) {
  BytesRead_ = 0;
  TFileWindowView view;
  TPeekFile file(path);
  view.State = StateOf(file.State());
  view.Error = file.Error();
  if (view.State != TFileWindowState::Shown) {
    return view;
  }
  auto found =
      std::find_if(Indexes_.begin(), Indexes_.end(),
                   [&](const std::unique_ptr<TIndex>& index) { return index->Path == path; });
  if (found == Indexes_.end() || (*found)->Identity != file.Identity()) {
    if (found != Indexes_.end()) {
      Indexes_.erase(found);  // the file changed: what was known of it no longer holds
    }
    auto index = std::make_unique<TIndex>();
    index->Path = path;
    index->Identity = file.Identity();
    Indexes_.push_front(std::move(index));
    if (Indexes_.size() > Limits_.FilesKept) {
      Indexes_.pop_back();
    }
  } else if (found != Indexes_.begin()) {
    Indexes_.splice(Indexes_.begin(), Indexes_, found);
  }
  TIndex& index = *Indexes_.front();
  line = std::max<std::uint64_t>(line, 1);
  std::uint64_t first = line;
  if (centre) {
    std::uint64_t above = height > 0 ? (height - 1) / 2 : 0;
    first = line > above ? line - above : 1;
  }
  // Known through the window's last line, or to the end.
  if (!index.CountTo(file, first + height, Limits_.CountBytes, BytesRead_)) {
    view.State = TFileWindowState::Unreadable;
    view.Error = file.Error();
    return view;
  }
  if (!index.EndKnown && index.Line < first + height) {
    view.State = TFileWindowState::Counting;
    view.Counted = index.Line - 1;
    return view;
  }
  if (index.EndKnown) {
    view.TotalLines = index.TotalLines;
    if (first + height - 1 > index.TotalLines) {
      first = index.TotalLines >= height ? index.TotalLines - height + 1 : 1;
    }
  }
  std::uint64_t offset = 0;
  if (height == 0 || (index.EndKnown && index.TotalLines == 0)) {
    view.EndSeen = index.EndKnown;
    return view;
  }
  if (!index.Locate(file, first, offset, BytesRead_)) {
    view.State = TFileWindowState::Unreadable;
    view.Error = file.Error();
    return view;
  }
  // Each line from one read of its first bytes; a cut line's successor is found by the marks.
  std::vector<char>& buffer = LineBuffer_;  // apart from the index's, which Locate uses
  std::size_t room = std::max(Limits_.LineBytes + 2, kRead);
  buffer.resize(room);
  std::uint64_t buffer_offset = 0;
  std::size_t buffered = 0;
  for (std::uint64_t number = first; view.Lines.size() < height; ++number) {
    if (index.EndKnown && number > index.TotalLines) {
      break;
    }
    if (offset < buffer_offset || offset + Limits_.LineBytes + 2 > buffer_offset + buffered) {
      long got = file.ReadAt(offset, buffer.data(), room);
      if (got < 0) {
        view.State = TFileWindowState::Unreadable;
        view.Error = file.Error();
        return view;
      }
      BytesRead_ += static_cast<std::uint64_t>(got);
      buffer_offset = offset;
      buffered = static_cast<std::size_t>(got);
    }
    const char* start = buffer.data() + (offset - buffer_offset);
    std::size_t available = buffered - static_cast<std::size_t>(offset - buffer_offset);
    if (available == 0) {
      break;  // the file shrank meanwhile
    }
    std::size_t look = std::min(available, Limits_.LineBytes + 1);
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', look));
    TFileWindowLine shown;
    shown.Number = number;
    if (newline != nullptr) {
      std::size_t length = static_cast<std::size_t>(newline - start);
      std::size_t text = length > 0 && start[length - 1] == '\r' ? length - 1 : length;
      shown.Text.assign(start, text);
      offset += length + 1;
    } else if (look == available && available <= Limits_.LineBytes) {
      shown.Text.assign(start, available);  // the last line, without a line end
      offset += available;
    } else {
      shown.Text.assign(start, Limits_.LineBytes);
      shown.Cut = true;
      if (view.Lines.size() + 1 < height && (!index.EndKnown || number < index.TotalLines) &&
          !index.Locate(file, number + 1, offset, BytesRead_)) {
        view.Lines.push_back(std::move(shown));
        break;
      }
    }
    view.Lines.push_back(std::move(shown));
  }
  view.EndSeen =
      index.EndKnown && !view.Lines.empty() && view.Lines.back().Number == index.TotalLines;
  return view;
}
