#include "platform/read_only_file.h"

#include <windows.h>

#include <algorithm>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

struct ReadOnlyFile::Handle {
  UniqueHandle file;
};

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
  // Read sharing only, as the point-of-sale programs expect of a reader: nobody may write the
  // file while it is read, and a file another program is still writing is not read half-done
  // (the open fails with the system's sharing violation).
  UniqueHandle file(CreateFileW(WidePath(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    // A folder fails here too: the system refuses to open it as a file ("Access is denied").
    const int code = static_cast<int>(GetLastError());
    throw FileOpenFailure(path_, code);
  }
  LARGE_INTEGER size{};
  int refusal = 0;
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    // A device or a pipe has no end to rely on; only files on disk hold documents and settings.
    refusal = ERROR_INVALID_PARAMETER;
  } else if (!GetFileSizeEx(file.get(), &size)) {
    refusal = static_cast<int>(GetLastError());
  }
  if (refusal != 0) throw FileOpenFailure(path_, refusal);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  handle_ = std::make_unique<Handle>(Handle{std::move(file)});
}

ReadOnlyFile::~ReadOnlyFile() = default;

namespace {

std::optional<FileStamp> StampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  return FileStamp{information.dwVolumeSerialNumber, join(information.nFileIndexHigh, information.nFileIndexLow),
                   join(information.nFileSizeHigh, information.nFileSizeLow),
                   static_cast<std::int64_t>(
                       join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime))};
}

}  // namespace

FileStamp ReadOnlyFile::Stamp() const {
  const std::optional<FileStamp> stamp = StampOfHandle(handle_->file.get());
  if (!stamp) {
    const int code = static_cast<int>(GetLastError());
    throw FileReadFailure(path_, code);
  }
  return *stamp;
}

std::optional<FileStamp> StampOfFile(const std::string& path) {
  // Attributes only, sharing everything: taking the stamp never stands in anybody's way.
  UniqueHandle file(CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  return StampOfHandle(file.get());
}

std::size_t ReadOnlyFile::Read(unsigned char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - filled, 1U << 30));
    DWORD got = 0;
    if (!ReadFile(handle_->file.get(), buffer + filled, wanted, &got, nullptr)) {
      const int code = static_cast<int>(GetLastError());
      throw FileReadFailure(path_, code);
    }
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

}  // namespace dazizud
