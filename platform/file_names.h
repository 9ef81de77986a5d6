// Whether a file name can exist on this system, asked before anything is sent whose outcome
// would have to be stored under that name (the PDF under the invoice number).
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

enum class FileNameProblem {
  kNone,
  // Longer than the file system's limit for one name (Linux: NAME_MAX of the folder's file
  // system in bytes, from pathconf; Windows: 255 UTF-16 units).
  kTooLong,
  // Holds a character the system forbids in names (Linux: the NUL byte; Windows: < > : " | ?
  // * and U+0001..U+001F, or a name that ends in a dot or a space).
  kForbiddenCharacter,
  // A name the system keeps for devices (Windows: CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9,
  // with or without an extension); none on Linux.
  kReservedName,
  // folder + "/" + the name, or + "/" + the sender's temporary name (platform/temporary_names.h),
  // is longer than the longest path the system takes.
  kPathTooLong,
};

// Judges name (UTF-8, no separator in it) as an entry of folder. The folder need not exist:
// the system's usual limits apply then. Never raises.
FileNameProblem ProblemOfFileName(const std::string& folder, std::string_view name);

}  // namespace dazizud
