#include "platform/run_lock.h"

#include <windows.h>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

struct RunLock::Handle {
  UniqueHandle file;
};

RunLock::RunLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<RunLock> RunLock::TryTake(const std::string& path) {
  // Others may open the file (a support person reading the folder); only the byte-range lock
  // is exclusive. The system drops it when the handle closes or the process ends.
  UniqueHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    throw FileCreateFailure(path, static_cast<int>(code));
  }
  OVERLAPPED whole{};
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return nullptr;
    throw FileCreateFailure(path, static_cast<int>(code));
  }
  return std::unique_ptr<RunLock>(new RunLock(std::make_unique<Handle>(Handle{std::move(file)})));
}

RunLock::~RunLock() = default;

}  // namespace dazizud
