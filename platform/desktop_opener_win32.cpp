#include "platform/desktop_opener.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/wide_text_win32.h"

namespace dazizud {

void DesktopShellOpener::Open(const std::string& path) {
  // The shell wants the component runtime on the calling thread; the window's thread already
  // has it, the console's gets it for the call.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring file = WidePath(path);
  // The shell's "open": the PDF in the program associated with PDF files, the external tool
  // started without arguments or working folder. NOASYNC: the console sender ends right after
  // this call, and the shell must have handed the path over by then. NO_UI: a failure is
  // neither shown nor reported, the run goes on.
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  request.lpVerb = L"open";
  request.lpFile = file.c_str();
  request.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&request);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace dazizud
