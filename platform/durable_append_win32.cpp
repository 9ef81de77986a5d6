/*
 * Appends one line to a log and forces it to disk. It uses the file's attributes to decide the
 * roll-over, and MoveFileExW with write-through to carry it out. OPEN_ALWAYS opens or creates the
 * file. The last byte is read to decide on a leading line break, then the record is written at the
 * end and FlushFileBuffers forces it out. There is no folder flush, and the handle is closed by
 * UniqueHandle when it leaves scope.
 */
#include "platform/durable_append.h"

#include <windows.h>

#include "base/errors.h"
#include "platform/file_errors.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"

namespace dazizud {

void AppendLineDurably(const std::string& path, std::string_view line, const std::string& roll_over_path,
                       std::uint64_t roll_over_bytes) {
  const std::wstring wide_path = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA before{};
  if (GetFileAttributesExW(wide_path.c_str(), GetFileExInfoStandard, &before) &&
      (before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // The size comes in two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    const std::uint64_t size = (static_cast<std::uint64_t>(before.nFileSizeHigh) << 32) | before.nFileSizeLow;
    if (size > roll_over_bytes &&
        !MoveFileExW(wide_path.c_str(), WidePath(roll_over_path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw FileCreateFailure(roll_over_path, static_cast<int>(GetLastError()));  // the older file is in the way
    }
  }
  // With FILE_SHARE_READ, others may read the log while it is appended, but not write or delete
  // it.
  UniqueHandle file(CreateFileW(wide_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) throw FileCreateFailure(path, static_cast<int>(GetLastError()));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) throw FileCreateFailure(path, static_cast<int>(GetLastError()));

  std::string record;
  record.reserve(line.size() + 2);
  if (size.QuadPart > 0) {
    LARGE_INTEGER last{};
    last.QuadPart = size.QuadPart - 1;
    char byte = '\n';
    DWORD read = 0;
    // If the seek or the read fails, byte stays a line break and no extra break is added.
    if (SetFilePointerEx(file.get(), last, nullptr, FILE_BEGIN) && ReadFile(file.get(), &byte, 1, &read, nullptr) &&
        read == 1 && byte != '\n') {
      record += '\n';
    }
  }
  record.append(line);
  record += '\n';
  LARGE_INTEGER end{};
  // There is no append mode on this handle, so the write position is set to the end explicitly,
  // whether or not the read above moved it.
  if (!SetFilePointerEx(file.get(), end, nullptr, FILE_END)) throw FileWriteFailure(path, static_cast<int>(GetLastError()));
  std::string_view rest = record;
  while (!rest.empty()) {
    DWORD written = 0;
    // WriteFile may report fewer bytes than asked; the loop writes the rest.
    if (!WriteFile(file.get(), rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr)) {
      throw FileWriteFailure(path, static_cast<int>(GetLastError()));
    }
    rest.remove_prefix(written);
  }
  if (!FlushFileBuffers(file.get())) throw FileWriteFailure(path, static_cast<int>(GetLastError()));
}

}  // namespace dazizud
