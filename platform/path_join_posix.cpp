/*
 * Joins and splits paths with '/' as the only separator, and hands paths to the system unchanged.
 */
#include "platform/path_join.h"

namespace dazizud {

// Always puts one '/' between the parts, even when folder already ends in one: "a/" and "b" give
// "a//b".
std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string path(folder);
  path += '/';
  path += relative;
  return path;
}

std::string NativePath(std::string_view path) { return std::string(path); }

// Cuts at the last '/': "x/y/z.ini" gives "x/y", "/z.ini" gives "", and a name with no '/' comes
// back whole.
std::string FolderOfPath(std::string_view path) {
  const std::size_t separator = path.rfind('/');
  return std::string(separator == std::string_view::npos ? path : path.substr(0, separator));
}

}  // namespace dazizud
