// The yardstick of the window's start-up: a plain Win32 window of the status window's size
// that paints one colour, reports its first paint and ends.
#include <windows.h>

#include "bench/win32/first_paint.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT area{};
    GetClientRect(hwnd, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EndPaint(hwnd, &paint);
    dazizud::ReportFirstPaint();
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int main() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"MinimalWindow";
  RegisterClassW(&window_class);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"MinimalWindow", L"", WS_POPUP | WS_VISIBLE, 100, 100, 488, 229, nullptr,
                              nullptr, window_class.hInstance, nullptr);
  UpdateWindow(hwnd);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
