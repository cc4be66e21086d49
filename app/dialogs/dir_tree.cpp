// The tree's lines: the roots view, the path view and the closing of the last line.
#include "app/dialogs/dir_tree.h"

#include <string_view>

TDirTreeCollection::~TDirTreeCollection() { FreeAll(); }

void TDirTreeCollection::FreeItem(void* Item) { delete static_cast<TDirTreeEntry*>(Item); }

namespace {

// A line keeps its graphic apart from its name while the tree is built, so that closing the
// last line changes the graphic and never a box-drawing character inside a directory name.
struct TLine {
  std::string Indent;
  std::string Graphic;
  std::string Name;
  std::string Directory;
};

bool IsLeadingPart(const std::string& root, const std::string& directory) {
  if (root == "/") {
    return !directory.empty() && directory[0] == '/';
  }
  return directory.compare(0, root.size(), root) == 0 &&
         (directory.size() == root.size() || directory[root.size()] == '/');
}

std::string MoreIndent(const std::string& indent) {
  return indent.size() + 2 <= kMaxIndent ? indent + "  " : indent;
}

// The last line's graphic closes the tree: a path or first graphic loses its branch down, a
// middle one becomes the last one.
void CloseLast(TLine& line) {
  if (line.Graphic == kPathGraphic || line.Graphic == kFirstGraphic) {
    line.Graphic = "└──";
  } else if (line.Graphic == kMiddleGraphic) {
    line.Graphic = kLastGraphic;
  }
}

std::vector<TLine> RootLines(const TDirTreeSource& source, int& marked) {
  std::vector<TLine> lines;
  const std::vector<TDirRoot> roots = source.Roots ? source.Roots() : std::vector<TDirRoot>{};
  std::vector<TDirRoot> listed;
  for (const TDirRoot& root : roots) {
    if (root.Always || (source.Available && source.Available(root.Path))) {
      listed.push_back(root);
    }
  }
  const int current = RootOf(listed, source.CurrentDirectory);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const char* graphic = i == 0                   ? kFirstGraphic
                          : i + 1 == listed.size() ? kLastGraphic
                                                   : kMiddleGraphic;
    lines.push_back({"", graphic, listed[i].Path, listed[i].Path});
  }
  // Index 0 is the "Drives" line itself.
  marked = current >= 0 ? current + 1 : 0;
  return lines;
}

std::vector<TLine> PathLines(const std::string& shown, const TDirTreeSource& source, int& marked) {
  std::vector<TLine> lines;
  lines.push_back({"", kPathGraphic, "/", "/"});
  std::string indent = "  ";
  std::string accumulated = "/";
  std::string_view rest = std::string_view(shown).substr(shown.empty() ? 0 : 1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string component(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty()) {
      continue;
    }
    accumulated = accumulated == "/" ? "/" + component : accumulated + "/" + component;
    lines.push_back({indent, kPathGraphic, component, accumulated});
    indent = MoreIndent(indent);
  }
  // + 1 for the "Drives" line in front.
  marked = static_cast<int>(lines.size());
  const std::vector<std::string> names =
      source.Subdirectories ? source.Subdirectories(accumulated) : std::vector<std::string>{};
  bool first = true;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.') {
      continue;
    }
    const std::string directory = accumulated == "/" ? "/" + name : accumulated + "/" + name;
    lines.push_back({indent, first ? kFirstGraphic : kMiddleGraphic, name, directory});
    first = false;
  }
  return lines;
}

}  // namespace

TDirTree BuildDirTree(const std::string& shown, const TDirTreeSource& source) {
  TDirTree tree;
  tree.Lines = new TDirTreeCollection(5, 5);
  tree.Lines->Insert(new TDirTreeEntry{kDrivesWord, kDrivesWord});
  std::vector<TLine> lines = shown == kDrivesWord ? RootLines(source, tree.MarkedIndex)
                                                  : PathLines(shown, source, tree.MarkedIndex);
  if (shown != kDrivesWord && !lines.empty()) {
    CloseLast(lines.back());
  }
  for (const TLine& line : lines) {
    tree.Lines->Insert(new TDirTreeEntry{line.Indent + line.Graphic + line.Name, line.Directory});
  }
  return tree;
}

int RootOf(const std::vector<TDirRoot>& roots, const std::string& directory) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string& path = roots[i].Path;
    if (IsLeadingPart(path, directory) && (best < 0 || path.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = path.size();
    }
  }
  return best;
}

std::string WithoutTrailingSlash(std::string text) {
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}
