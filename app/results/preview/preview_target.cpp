// The block walk and the file scan behind TPreviewLocator. A file's scan keeps the numbers of the
// lines it found selected, in order, and where it stopped, so the k-th is at hand once found and
// the next one is looked for from there. When every selected line must hold the search text as
// it is, the scan looks for that text in the bytes and counts the lines between without reading
// them one by one.
#include "app/results/preview/preview_target.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "app/results/lines/printed_name.h"
#include "app/results/lines/result_file_blocks.h"
#include "app/results/lines/result_highlight.h"
#include "app/results/lines/result_line_kinds.h"
#include "app/results/read/line_collection.h"
#include "grep/match_finder.h"
#include "platform/peek_file.h"

namespace {

// Read at a time; the time budget is looked at between reads.
constexpr std::size_t kScanChunk = 64 * 1024;

std::string_view Previous(const TLineCollection& lines, int index) {
  return index > 0 ? lines.LineAt(index - 1) : std::string_view();
}

bool SameFormat(const TResultFormat& a, const TResultFormat& b) {
  return a.Known == b.Known && a.Unix == b.Unix && a.Numbers == b.Numbers && a.Count == b.Count &&
         a.Names == b.Names && a.Verbose == b.Verbose && a.Invert == b.Invert &&
         a.Context == b.Context && a.Archives == b.Archives;
}

}  // namespace

// Where the last line asked for lies in its file's block: the block's file and how many of the
// block's selected lines lead up to it (it too).
struct TPreviewLocator::TBlockWalk {
  const TLineCollection* Lines = nullptr;
  TResultFormat Format;
  int Index = -1;
  std::string Name;
  int Ordinal = 0;
};

// What is known of the selected lines of one file.
struct TPreviewLocator::TFileScan {
  std::string Path;
  std::string Key;
  TPeekIdentity Identity;
  std::vector<std::uint64_t> Found;
  std::uint64_t Offset = 0;  // scanned so far
  std::uint64_t Line = 1;    // the number of the line that starts at Offset
  bool EndSeen = false;
  std::string Carry;  // the start of the line that Offset lies in, not yet ended
  std::vector<char> Buffer;
};

TPreviewLocator::TPreviewLocator(TPreviewLocatorLimits limits) : Limits_(limits) {}

TPreviewLocator::~TPreviewLocator() { RemoveMemberCopy(Copy_); }

void TPreviewLocator::UseCopy(const TResultSearch& search, TPreviewTarget& target) {
  if (!search.Known || !search.Archives || target.State != TPreviewTargetState::Shown) {
    return;
  }
  if (!CopyOf_.empty() && CopyOf_ == target.File) {
    target.File = Copy_.Path;
    target.Copy = true;
    return;
  }
  const TArchivePlace place = ArchivePlaceOf(NameDirectory(search, target.Name), target.Name);
  if (place.Archive.empty() || (place.Member.empty() && !IsCompressedFile(place.Archive))) {
    return;
  }
  RemoveMemberCopy(Copy_);
  CopyOf_.clear();
  std::string error;
  if (!CopyMember(place, Copy_, error)) {
    target.State = TPreviewTargetState::NotFound;
    return;
  }
  CopyOf_ = target.File;
  target.File = Copy_.Path;
  target.Copy = true;
}

void TPreviewLocator::ForgetWalk() { Walk_.reset(); }

namespace {

// The selected lines among lines FROM..TO (both included) of a block; -1 when one of them
// starts a block of its own.
int SelectedBetween(const TLineCollection& lines, int from, int to, const TResultFormat& format) {
  int selected = 0;
  for (int i = from; i <= to; ++i) {
    if (StartsFileBlock(lines, i, format)) {
      return -1;
    }
    if (ClassifyLine(lines.LineAt(i), format, Previous(lines, i)).Kind == TLineKind::Selected) {
      ++selected;
    }
  }
  return selected;
}

// The text that every line the search selects holds as it is, when there is one: a search string
// without case ignored and without a character that a pattern treats specially; "" otherwise.
std::string_view RequiredText(const TResultSearch& search) {
  if (!search.Known || search.Invert || search.IgnoreCase || search.Pattern.empty() ||
      search.Pattern.find('\n') != std::string::npos) {
    return {};
  }
  if (search.Regex && search.Pattern.find_first_of("^$.*+?[](){}|\\") != std::string::npos) {
    return {};
  }
  return search.Pattern;
}

}  // namespace

namespace {

// How far a context line may be from a selected line of its group and still be placed by it.
constexpr int kMostContextDistance = 1000;

// True when lines FIRST to LAST are one group of context and selected lines.
bool OneGroup(const TLineCollection& lines, int first, int last, const TResultFormat& format) {
  for (int i = first; i <= last; ++i) {
    const TLineKind kind = ClassifyLine(lines.LineAt(i), format, Previous(lines, i)).Kind;
    if (kind != TLineKind::Context && kind != TLineKind::Selected) {
      return false;
    }
  }
  return true;
}

}  // namespace

TPreviewTarget TPreviewLocator::LocateContext(const TLineCollection& lines, int index,
                                              const TResultSearch& search,
                                              const TResultLine& line) {
  TPreviewTarget target;
  const TResultFormat format = search.Format();
  if (line.Number > 0) {
    const TSelectedInBlock block = SelectedInBlock(lines, index, format, line);
    if (!block.Found || !TrueFileName(block.Name, target.Name)) {
      return target;
    }
    target.File = JoinResultPath(NameDirectory(search, target.Name), target.Name);
    target.State = TPreviewTargetState::Shown;
    UseCopy(search, target);
    target.Line = static_cast<std::uint64_t>(line.Number);
    return target;
  }
  // A group is a run of the file's lines: the nearest selected line places this one.
  for (int distance = 1; distance <= 2 * kMostContextDistance; ++distance) {
    const int other = distance % 2 == 1 ? index + (distance + 1) / 2 : index - distance / 2;
    if (other < 0 || other >= lines.Count()) {
      continue;
    }
    if (ClassifyLine(lines.LineAt(other), format, Previous(lines, other)).Kind !=
        TLineKind::Selected) {
      continue;
    }
    if (!OneGroup(lines, std::min(index, other), std::max(index, other), format)) {
      break;
    }
    target = Locate(lines, other, search);
    if (target.State == TPreviewTargetState::Shown && target.Line > 0) {
      const long long line_number = static_cast<long long>(target.Line) + (index - other);
      target.Line = static_cast<std::uint64_t>(std::max(1LL, line_number));
    }
    return target;
  }
  return target;
}

TPreviewTarget TPreviewLocator::Locate(const TLineCollection& lines, int index,
                                       const TResultSearch& search) {
  BytesRead_ = 0;
  TPreviewTarget target;
  if (index < 0 || index >= lines.Count()) {
    return target;
  }
  const TResultFormat format = search.Format();
  const std::string_view text = lines.LineAt(index);
  const TResultLine line = ClassifyLine(text, format, Previous(lines, index));
  if (line.Kind == TLineKind::NoFiles || line.Kind == TLineKind::Separator) {
    return target;
  }
  if (line.Kind == TLineKind::Context) {
    return LocateContext(lines, index, search, line);
  }
  if (line.Kind != TLineKind::Selected) {
    // A quoted name that is cut names no file: never another one.
    if (line.Name.empty() || !TrueFileName(line.Name, target.Name)) {
      return target;
    }
    target.State = TPreviewTargetState::Shown;
    target.File = JoinResultPath(NameDirectory(search, target.Name), target.Name);
    UseCopy(search, target);
    return target;
  }
  // The block: from the walk when the last line asked for lies in the same block, else afresh.
  std::string name;
  int ordinal = 0;
  int sameText = 0;
  TBlockWalk* walk = Walk_.get();
  if (walk != nullptr && walk->Lines == &lines && SameFormat(walk->Format, format) &&
      walk->Index >= 0 && walk->Index < lines.Count() && search.Known) {
    const int step = index > walk->Index   ? SelectedBetween(lines, walk->Index + 1, index, format)
                     : index < walk->Index ? SelectedBetween(lines, index + 1, walk->Index, format)
                                           : 0;
    if (step >= 0) {
      name = walk->Name;
      ordinal = walk->Ordinal + (index >= walk->Index ? step : -step);
    }
  }
  if (ordinal <= 0) {
    const TSelectedInBlock block = SelectedInBlock(lines, index, format, line);
    if (!block.Found) {
      return target;
    }
    name = std::string(block.Name);
    ordinal = block.Ordinal;
    sameText = block.SameText;
  }
  if (Walk_ == nullptr) {
    Walk_ = std::make_unique<TBlockWalk>();
  }
  *Walk_ = TBlockWalk{&lines, format, index, name, ordinal};
  if (!TrueFileName(name, target.Name)) {
    return target;
  }
  target.File = JoinResultPath(NameDirectory(search, target.Name), target.Name);
  target.State = TPreviewTargetState::Shown;
  UseCopy(search, target);
  if (target.State != TPreviewTargetState::Shown) {
    return target;
  }
  if (line.Number > 0) {
    target.Line = static_cast<std::uint64_t>(line.Number);
    return target;
  }

  // The number is looked for in the file. A search not known matches by the text shown.
  const std::string_view shown = text.substr(std::min(line.TextOffset, text.size()));
  const bool cut = text.size() >= kMaxLineLength;
  std::unique_ptr<grepcom::MatchFinder> finder;
  std::string key;
  if (search.Known) {
    std::string error;
    finder = FinderFor(search, error);
    key = "f" + search.OptionLetters() + "\n" + search.Pattern;
  }
  if (finder == nullptr) {
    if (sameText == 0) {
      sameText = SelectedInBlock(lines, index, format, line).SameText;
    }
    ordinal = sameText;
    key = std::string("t") + (cut ? "c" : "w") + std::string(shown);
  }
  TPeekFile file(target.File);
  if (file.State() != TPeekState::Readable) {
    // The preview's file window says what the name stands for.
    target.Line = 1;
    return target;
  }
  if (Scan_ == nullptr || Scan_->Path != target.File || Scan_->Key != key ||
      Scan_->Identity != file.Identity()) {
    Scan_ = std::make_unique<TFileScan>();
    Scan_->Path = target.File;
    Scan_->Key = key;
    Scan_->Identity = file.Identity();
  }
  TFileScan& scan = *Scan_;
  const std::size_t wanted = static_cast<std::size_t>(ordinal);
  auto selects = [&](std::string_view fileLine) {
    if (!fileLine.empty() && fileLine.back() == '\r') {
      fileLine.remove_suffix(1);
    }
    if (finder != nullptr) {
      return finder->LineMatches(fileLine) != search.Invert;
    }
    return cut ? fileLine.starts_with(shown) : fileLine == shown;
  };
  // Lines without the text itself cannot be selected: they are only counted.
  const std::string_view literal = finder != nullptr ? RequiredText(search) : std::string_view();
  std::uint64_t budget = Limits_.ScanBytes;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(Limits_.ScanMs);
  scan.Buffer.resize(kScanChunk);
  while (scan.Found.size() < wanted && !scan.EndSeen && budget > 0 &&
         std::chrono::steady_clock::now() < deadline) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kScanChunk, budget));
    const long got = file.ReadAt(scan.Offset, scan.Buffer.data(), want);
    if (got < 0) {
      target.State = TPreviewTargetState::NotFound;
      return target;
    }
    BytesRead_ += static_cast<std::uint64_t>(got);
    budget -= std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(got));
    if (got == 0) {
      scan.EndSeen = true;
      if (!scan.Carry.empty() && selects(scan.Carry)) {
        scan.Found.push_back(scan.Line);
      }
      break;
    }
    std::string_view data(scan.Buffer.data(), static_cast<std::size_t>(got));
    scan.Offset += static_cast<std::uint64_t>(got);
    while (!data.empty() && scan.Found.size() < wanted) {
      if (!literal.empty() && scan.Carry.empty()) {
        const std::size_t hit = data.find(literal);
        const std::size_t skip = hit == std::string_view::npos
                                     ? data.rfind('\n') + 1  // npos + 1 == 0: nothing whole
                                     : data.substr(0, hit).rfind('\n') + 1;
        scan.Line +=
            static_cast<std::uint64_t>(std::count(data.begin(), data.begin() + skip, '\n'));
        data.remove_prefix(skip);
        if (data.empty()) {
          break;
        }
      }
      const std::size_t end = data.find('\n');
      if (end == std::string_view::npos) {
        scan.Carry.append(data);
        data = {};
        break;
      }
      bool selected;
      if (scan.Carry.empty()) {
        selected = selects(data.substr(0, end));
      } else {
        scan.Carry.append(data.substr(0, end));
        selected = selects(scan.Carry);
        scan.Carry.clear();
      }
      if (selected) {
        scan.Found.push_back(scan.Line);
      }
      ++scan.Line;
      data.remove_prefix(end + 1);
    }
    if (!data.empty()) {
      // Found before the chunk's end: the rest is scanned again next time.
      scan.Offset -= data.size();
    }
  }
  if (scan.Found.size() >= wanted) {
    target.Line = scan.Found[wanted - 1];
  } else if (scan.EndSeen) {
    target.State = TPreviewTargetState::NotFound;
  } else {
    target.State = TPreviewTargetState::Finding;
  }
  return target;
}
