#include "platform/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "base/errors.h"
#include "platform/folder_listing.h"
#include "platform/file_errors.h"
#include "platform/temporary_names.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

struct AtomicFile::Handle {
  UniqueHandle file;
};

namespace {

// A short name beside the target that no other writer picks (CREATE_NEW retries on a clash).
// Its length does not depend on the target's, so a target whose name fits has a temporary
// that fits too. Either separator may end the folder part.
std::string TemporaryName(const std::string& path) {
  static thread_local std::mt19937 random{std::random_device{}()};
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return folder + TemporaryNameFor(static_cast<std::uint32_t>(random()));
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  UniqueHandle file;
  DWORD code = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName(target_);
    // CREATE_NEW: never write through a file someone else put there. No sharing while it is
    // written, as for any whole-file save; normal attributes, which the target then keeps.
    file.reset(CreateFileW(WidePath(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    code = GetLastError();
    if (file.valid() || (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)) break;
  }
  if (!file.valid()) {
    temporary_.clear();
    throw FileCreateFailure(target_, static_cast<int>(code));
  }
  handle_ = std::make_unique<Handle>(Handle{std::move(file)});
}

AtomicFile::~AtomicFile() {
  handle_.reset();  // closed before the temporary goes: an open file cannot be deleted
  if (!temporary_.empty()) DeleteFileW(WidePath(temporary_).c_str());
}

void AtomicFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (!WriteFile(handle_->file.get(), bytes.data(), wanted, &written, nullptr)) {
      throw FileWriteFailure(target_, static_cast<int>(GetLastError()));
    }
    bytes.remove_prefix(written);
  }
}

void AtomicFile::Commit() {
  UniqueHandle file = std::move(handle_->file);
  handle_.reset();
  DWORD code = FlushFileBuffers(file.get()) ? 0 : GetLastError();
  // Closed by hand: a failing close may be the first word of a failed write.
  if (!CloseHandle(file.release()) && code == 0) code = GetLastError();
  if (code != 0) throw FileWriteFailure(target_, static_cast<int>(code));
  // WRITE_THROUGH: the call returns once the rename is on disk. A folder at the target, a
  // path through a file, or a target another program holds open without sharing its deletion
  // (a PDF viewer showing the earlier PDF) cannot be replaced: the file fails to be created.
  if (!MoveFileExW(WidePath(temporary_).c_str(), WidePath(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw FileCreateFailure(target_, static_cast<int>(GetLastError()));
  }
  temporary_.clear();
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WidePath(path).c_str()) != 0; }

int RemoveStaleTemporaries(const std::string& folder) {
  int removed = 0;
  for (const std::string& name : ListFolderNames(folder)) {
    if (!IsTemporaryName(name)) continue;
    const std::wstring path = WidePath(folder + "/" + name);
    // Only a plain file: a link or a folder that happens to carry the name is not ours.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    if (DeleteFileW(path.c_str())) ++removed;
  }
  return removed;
}

}  // namespace dazizud
