// The one owner of a Windows handle (platform/unique_resource.h): a file, an event, a process.
// Both INVALID_HANDLE_VALUE (a failed CreateFileW) and null (a failed CreateEventW) are
// "none". A directory search's handle is FindClose's: UniqueSearchHandle owns it.
#pragma once

#include <windows.h>

#include "platform/unique_resource.h"

namespace dazizud {

struct WindowsHandleTraits {
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

struct SearchHandleTraits {
  using Handle = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE search) { return search != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};

using UniqueHandle = UniqueResource<WindowsHandleTraits>;
using UniqueSearchHandle = UniqueResource<SearchHandleTraits>;

}  // namespace dazizud
