/*
 * Lists a folder on Linux with opendir and readdir, closing the stream through a unique_ptr
 * deleter, and turns each failure into a FolderReadError that marks ENOENT as missing.
 */
#include "platform/folder_listing.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

#include "platform/system_message.h"

namespace dazizud {

namespace {

struct DirClose {
  void operator()(DIR* dir) const { closedir(dir); }
};

FolderReadError ReadError(const std::string& folder, int code) {
  return FolderReadError("Cannot read folder \"" + folder + "\". " + SystemMessage(code), code, code == ENOENT);
}

}  // namespace

std::vector<std::string> ListFolderNames(const std::string& folder) {
  std::unique_ptr<DIR, DirClose> dir(opendir(folder.c_str()));
  if (dir == nullptr) throw ReadError(folder, errno);
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on failure; errno, cleared before each call, tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) throw ReadError(folder, errno);
      return names;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
}

}  // namespace dazizud
