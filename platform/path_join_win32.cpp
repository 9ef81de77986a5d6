/*
 * Joins and splits paths for the system, which takes either separator; forward slashes are turned
 * into backslashes so the system gets one form.
 */
#include "platform/path_join.h"

#include <algorithm>

namespace dazizud {

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '/', '\\');
  return native;
}

// Running the joined path through NativePath also converts slashes inside both parts: "C:\\a" and
// "b/c.xml" give "C:\\a\\b\\c.xml".
std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string path(folder);
  path += '\\';
  path += relative;
  return NativePath(path);
}

std::string FolderOfPath(std::string_view path) {
  // Either separator ends the folder: "C:\\a/b.ini" gives "C:\\a".
  const std::size_t separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(0, separator));
}

}  // namespace dazizud
