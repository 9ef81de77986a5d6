// The names in a folder, for picking the document out of the outbox.
#pragma once

#include <string>
#include <vector>

#include "base/errors.h"

namespace dazizud {

// A folder that could not be read: "Cannot read folder "<folder>". <reason>", with the
// system's error number. missing() tells that nothing exists at the path (Linux: ENOENT;
// Windows: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND), apart from a path that names
// something else than a folder, a folder that may not be read, or a failing disk.
class FolderReadError : public Error {
 public:
  FolderReadError(const std::string& message, int code, bool missing = false)
      : Error(message), code_(code), missing_(missing) {}
  int code() const { return code_; }
  bool missing() const { return missing_; }

 private:
  int code_;
  bool missing_;
};

// The names of every entry in the folder (files, folders, links, anything), "." and ".."
// left out, in no particular order; UTF-8. Only names are read: no entry is opened or
// examined, so nothing in the folder can block the listing. Raises FolderReadError when the
// folder cannot be opened or read.
std::vector<std::string> ListFolderNames(const std::string& folder);

}  // namespace dazizud
