// Splitting of a path into directory, name and extension; see path_utils.h.
#include "support/path_utils.h"

namespace {

// Cuts a path at two positions: where its last component starts and where that component's
// extension has its dot. The public functions are substrings between these points, and a missing
// extension, given as npos, makes substr run to the end.
std::size_t NameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot inside path, or npos.
std::size_t ExtStart(std::string_view path) {
  const std::size_t name = NameStart(path);
  const std::size_t dot = path.rfind('.');
  // A dot at or before the name's start is no extension: ".profile" has it at 0, where the name
  // starts, and "a.b/c" at 1, before the name at 4.
  if (dot == std::string_view::npos || dot <= name) {
    return std::string_view::npos;
  }
  return dot;
}

}  // namespace

std::string DirOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string NameOf(std::string_view path) {
  const std::size_t name = NameStart(path);
  const std::size_t ext = ExtStart(path);
  return std::string(path.substr(name, ext == std::string_view::npos ? ext : ext - name));
}

std::string ExtOf(std::string_view path) {
  const std::size_t ext = ExtStart(path);
  return ext == std::string_view::npos ? std::string() : std::string(path.substr(ext));
}

std::string PathWithoutExt(std::string_view path) {
  return std::string(path.substr(0, ExtStart(path)));
}

std::string ChangeExt(std::string_view path, std::string_view ext, bool force) {
  if (force || ExtStart(path) == std::string_view::npos) {
    return PathWithoutExt(path) + std::string(ext);
  }
  return std::string(path);
}
