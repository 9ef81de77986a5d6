#include "app_win32/status_window.h"

#include <exception>
#include <utility>

#include "app_win32/artwork_ids.h"
#include "app_win32/com_apartment.h"
#include "app_win32/error_box.h"
#include "app_win32/logo_file.h"
#include "app_win32/line_breaks.h"
#include "app_win32/placement.h"
#include "base/errors.h"
#include "platform/wide_text_win32.h"
#include "window_model/window_layout.h"

namespace dazizud {
namespace {

namespace layout = window_layout;

constexpr COLORREF ColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr UINT_PTR kStartTimerId = 2;
// A Display call carried from the run's thread; lparam points at the std::function.
constexpr UINT kInvokeMessage = WM_APP + 1;
constexpr UINT kRunEndedMessage = WM_APP + 2;
constexpr wchar_t kWindowClass[] = L"TFrmDAzizud";
constexpr wchar_t kElementClass[] = L"TFrmDAzizudElement";
// The status label's layout: wrapped at word boundaries, centred, tabs expanded, "&" shown.
constexpr UINT kStatusFormat = DT_WORDBREAK | DT_CENTER | DT_EXPANDTABS | DT_NOPREFIX;

// The elements' control ids, in the order Panel7, imgFirma, DurumMesaji, RE_Log1, pnlUygula,
// Btn_Test: other programs find the status label, the error box and the bar by them.
enum ElementId { kHeaderBarId = 1, kLogoId, kStatusLabelId, kErrorBoxId, kBottomBarId, kHiddenRunButtonId };

GdiFont Tahoma(const layout::Font& font, BYTE charset = DEFAULT_CHARSET) {
  // A negative height asks for the character height (the cell less its internal leading).
  return GdiFont(CreateFontW(-font.pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, charset,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                             L"Tahoma"));
}

// The classes hold nothing of one window (no brush, no icon): a later window of the same
// process finds them registered by an earlier one, whose objects may be gone.
void RegisterClasses(HINSTANCE instance, WNDPROC main, WNDPROC element) {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = main;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window.lpszClassName = kWindowClass;
  RegisterClassExW(&window);  // fails harmlessly when a second window registers it again

  WNDCLASSEXW part{};
  part.cbSize = sizeof part;
  part.lpfnWndProc = element;
  part.hInstance = instance;
  part.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  part.lpszClassName = kElementClass;
  RegisterClassExW(&part);
}

}  // namespace

TFrmDAzizud::TFrmDAzizud(WorkingFolder folder, SettingsReader read_settings, SendRunHook send_run,
                         ErrorReporter reporter)
    : StatusWindowModel(std::move(folder), std::move(read_settings),
                        send_run ? SendRun([this, send_run] { send_run(*this); }) : SendRun()),
      reporter_(std::move(reporter)),
      ui_thread_(GetCurrentThreadId()) {
  if (!reporter_) reporter_ = [](HWND, const std::string& message) { ShowErrorBox(nullptr, message); };
  HINSTANCE instance = GetModuleHandleW(nullptr);
  grey_ = GdiBrush(CreateSolidBrush(ColorRef(layout::kWindowColour)));
  white_ = GdiBrush(CreateSolidBrush(ColorRef(layout::kBoxColour)));
  window_font_ = Tahoma(layout::kWindowFont);
  status_font_ = Tahoma(layout::kStatusFont);
  box_font_ = Tahoma(layout::kErrorBoxFont, TURKISH_CHARSET);
  bar_font_ = Tahoma(layout::kBarFont);
  icon_ = MakeIcon(EmbeddedPixels(DAZIZUD_ICON_PIXELS, DAZIZUD_ICON_SIZE, DAZIZUD_ICON_SIZE));
  RegisterClasses(instance, MainProc, ElementProc);

  // A popup without caption, border or system menu; its own taskbar button (APPWINDOW);
  // above every window that is not itself topmost.
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_APPWINDOW, kWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                          layout::kWidth, layout::kHeight, nullptr, nullptr, instance, this);
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
  BuildElements();
  SetLogo(EmbeddedPixels(DAZIZUD_LOGO_PIXELS, DAZIZUD_LOGO_WIDTH, DAZIZUD_LOGO_HEIGHT), true);
}

TFrmDAzizud::~TFrmDAzizud() {
  // The run reports to this window until its last call: let it finish first.
  WaitForRun();
  if (run_.joinable()) run_.join();
  if (hwnd_ != nullptr) {
    ends_program_on_destroy_ = false;
    DestroyWindow(hwnd_);
  }
}

void TFrmDAzizud::BuildElements() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const auto element = [&](HWND parent, ElementId id, const layout::Rectangle& r, DWORD extra_style = WS_VISIBLE) {
    HWND handle = CreateWindowExW(0, kElementClass, L"", WS_CHILD | WS_CLIPSIBLINGS | extra_style, r.x, r.y, r.width,
                                  r.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    return handle;
  };
  header_bar_ = element(hwnd_, kHeaderBarId, layout::kHeaderBar, WS_VISIBLE | WS_CLIPCHILDREN);
  logo_view_ = element(header_bar_, kLogoId, {0, 0, 0, layout::kLogoHeight});
  status_label_ = element(hwnd_, kStatusLabelId, layout::kStatusLabel);
  bottom_bar_ = element(hwnd_, kBottomBarId, layout::kBottomBar);
  // It carries the run's handler but is never shown, so it can never be clicked.
  hidden_run_button_ = element(hwnd_, kHiddenRunButtonId, {0, 0, 0, 0}, 0);

  // Multi-line, wrapping at word boundaries (no horizontal scrolling), without scroll bars,
  // editable like the box has always been; the text is never read back by the program.
  const layout::Rectangle& box = layout::kErrorBox;
  error_box_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT, box.x, box.y,
                            box.width, box.height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kErrorBoxId)),
                            instance, nullptr);
  SendMessageW(error_box_, WM_SETFONT, reinterpret_cast<WPARAM>(box_font_.get()), FALSE);
  SendMessageW(error_box_, EM_SETLIMITTEXT, 0, 0);  // answers can be long: no 32 K cap
}

HWND TFrmDAzizud::Element(std::string_view name) const {
  if (hwnd_ == nullptr) return nullptr;
  if (name == "Panel7") return header_bar_;
  if (name == "imgFirma") return logo_view_;
  if (name == "DurumMesaji") return status_label_;
  if (name == "RE_Log1") return error_box_;
  if (name == "pnlUygula") return bottom_bar_;
  if (name == "Btn_Test") return hidden_run_button_;
  return nullptr;
}

void TFrmDAzizud::SetLogo(const Picture& picture, bool built_in) {
  // The logo area is as wide as the picture and as high as the header; the picture is
  // squeezed (or stretched) to that height and blended over the header colour once, here.
  logo_ = OverColour(Scaled(picture, picture.width, layout::kLogoHeight), layout::kHeaderColour);
  built_in_logo_ = built_in;
  SetWindowPos(logo_view_, nullptr, 0, 0, picture.width, layout::kLogoHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(logo_view_, nullptr, FALSE);
}

void TFrmDAzizud::ShowDealerLogo(const std::string& path) { SetLogo(LoadLogoFile(path), false); }

void TFrmDAzizud::ShowBarEnabled(bool enabled) {
  bar_pressed_ = false;
  // A disabled child gets no mouse input: its clicks and pointer fall to the window beneath.
  EnableWindow(bottom_bar_, enabled ? TRUE : FALSE);
}

void TFrmDAzizud::ShowPlaced() {
  const POINT at = StartPositionOnThisDesktop();
  SetWindowPos(hwnd_, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  // The whole window, its elements included, is painted before this returns.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TFrmDAzizud::ArmStartTimer(int milliseconds) {
  if (SetTimer(hwnd_, kStartTimerId, static_cast<UINT>(milliseconds), nullptr) == 0) {
    throw Error("Not enough timers available");
  }
  timer2_due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void TFrmDAzizud::DisarmStartTimer() {
  if (hwnd_ != nullptr) KillTimer(hwnd_, kStartTimerId);
}

void TFrmDAzizud::OnStartTimerTick() {
  if (!StartTimerActive()) return;
  // The system's timer may come a little early by a finer clock: never start before the
  // interval has passed, wait for the rest instead.
  const auto now = std::chrono::steady_clock::now();
  if (now < timer2_due_) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(timer2_due_ - now).count();
    SetTimer(hwnd_, kStartTimerId, static_cast<UINT>(rest), nullptr);
    return;
  }
  Timer2Timer();
}

void TFrmDAzizud::LockErrorBox(bool locked) {
  if (error_box_ != nullptr) SendMessageW(error_box_, EM_SETREADONLY, locked ? TRUE : FALSE, 0);
}

void TFrmDAzizud::StartRun(std::function<void()> work) {
  HWND window = hwnd_;  // not destroyed before the run has ended (see CloseRequested)
  run_ = std::thread([work = std::move(work), window] {
    {
      // The shell's open request and the system's HTTP stack expect COM on their thread.
      const ComApartment com;
      work();
    }
    PostMessageW(window, kRunEndedMessage, 0, 0);
  });
}

void TFrmDAzizud::WaitForRun() {
  while (RunBusy()) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      if (run_.joinable()) run_.join();
      RunEnded();
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TFrmDAzizud::EndOfSession() {
  // The system ends the process once this returns: a busy run is told to stop and waited for,
  // and the window closes when it has ended.
  if (hwnd_ != nullptr && CloseRequested()) {
    DestroyWindow(hwnd_);
    return;
  }
  WaitForRun();
}

void TFrmDAzizud::CloseWindow() {
  if (hwnd_ != nullptr && CloseRequested()) DestroyWindow(hwnd_);
}

void TFrmDAzizud::OnWindowThread(const std::function<void()>& call) {
  if (GetCurrentThreadId() == ui_thread_ || hwnd_ == nullptr) {
    call();
    return;
  }
  SendMessageW(hwnd_, kInvokeMessage, 0, reinterpret_cast<LPARAM>(&call));
}

void TFrmDAzizud::ShowStatus(const std::string& text) {
  if (status_label_ == nullptr) return;
  // Also its window text, which screen readers and the program's own tests read.
  SetWindowTextW(status_label_, WideText(text).c_str());
  InvalidateRect(status_label_, nullptr, FALSE);
}

void TFrmDAzizud::ShowErrorText(const std::string& text) {
  error_text_ = text;
  if (error_box_ != nullptr) SetWindowTextW(error_box_, WithCrLf(WideText(text)).c_str());
}

std::string TFrmDAzizud::ErrorBoxText() const {
  if (error_box_ == nullptr) return error_text_;
  const int length = GetWindowTextLengthW(error_box_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(error_box_, text.data(), length + 1)));
  return Utf8Text(WithoutCrLf(text));
}

void TFrmDAzizud::ShowBarCaption(const std::string& caption) {
  if (bottom_bar_ == nullptr) return;
  SetWindowTextW(bottom_bar_, WideText(caption).c_str());
  InvalidateRect(bottom_bar_, nullptr, FALSE);
}

bool TFrmDAzizud::PointerOverWindow(HWND* under) const {
  POINT pointer{};
  if (hwnd_ == nullptr || !GetCursorPos(&pointer)) return false;
  HWND found = WindowFromPoint(pointer);
  if (found == nullptr || (found != hwnd_ && !IsChild(hwnd_, found))) return false;
  if (under != nullptr) *under = found;
  return true;
}

HCURSOR TFrmDAzizud::BusyCursorHandle() {
  // Made at first use: decoding it before the window appears would only delay the first paint.
  if (!busy_cursor_) {
    busy_cursor_ = MakeCursor(EmbeddedPixels(DAZIZUD_BUSY_CURSOR_PIXELS, DAZIZUD_BUSY_CURSOR_SIZE, DAZIZUD_BUSY_CURSOR_SIZE), 0, 0);
  }
  return busy_cursor_.get();
}

void TFrmDAzizud::ShowBusyCursor(bool on) {
  if (on) {
    if (PointerOverWindow(nullptr)) SetCursor(BusyCursorHandle());
    return;
  }
  // The shape of the element under the pointer comes back at once, not at the next move.
  HWND under = nullptr;
  if (PointerOverWindow(&under)) {
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  } else {
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
  }
}

RECT TFrmDAzizud::StatusTextBlock() const {
  const layout::Rectangle& label = layout::kStatusLabel;
  RECT block{0, 0, label.width, 0};
  if (StatusText().empty()) return RECT{0, label.height / 2, label.width, label.height / 2};
  {
    const ScreenDc screen(GetDC(nullptr));
    const SelectedObject font(screen.get(), status_font_.get());
    const std::wstring text = WideText(StatusText());
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &block, kStatusFormat | DT_CALCRECT);
  }
  const LONG h = block.bottom - block.top;
  // C++ division truncates toward zero, which is the rule for a block taller than the label.
  const LONG top = (label.height - h) / 2;
  return RECT{0, top, label.width, top + h};
}

void TFrmDAzizud::PaintElement(HWND element, HDC dc) {
  RECT area{};
  GetClientRect(element, &area);
  if (element == header_bar_) {
    SetBkColor(dc, ColorRef(layout::kHeaderColour));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
  } else if (element == logo_view_) {
    DrawPicture(dc, logo_, 0, 0);
  } else if (element == status_label_) {
    // No fill of its own: the window's grey shows behind the text.
    FillRect(dc, &area, grey_.get());
    if (StatusText().empty()) return;
    const std::wstring text = WideText(StatusText());
    RECT block = StatusTextBlock();
    const SelectedObject font(dc, status_font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(layout::kLabelTextColour));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &block, kStatusFormat);
  } else if (element == bottom_bar_) {
    // Fixed colours whatever the state: a disabled bar looks exactly like an enabled one.
    SetBkColor(dc, ColorRef(layout::kBarColour));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    if (BarCaption().empty()) return;
    const std::wstring text = WideText(BarCaption());
    const SelectedObject font(dc, bar_font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(layout::kLabelTextColour));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
}

LRESULT CALLBACK TFrmDAzizud::MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TFrmDAzizud*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<TFrmDAzizud*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->OnMessage(message, wparam, lparam);
}

LRESULT TFrmDAzizud::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kInvokeMessage:
      try {
        (*reinterpret_cast<const std::function<void()>*>(lparam))();
      } catch (...) {
        // A display call has nothing to report to; the run goes on.
      }
      return 0;
    case kRunEndedMessage:
      if (run_.joinable()) run_.join();
      RunEnded();
      return 0;
    case WM_TIMER:
      if (wparam == kStartTimerId) OnStartTimerTick();
      return 0;
    case WM_ERASEBKGND: {
      // Grey wherever no element covers the window.
      RECT area{};
      GetClientRect(hwnd_, &area);
      FillRect(reinterpret_cast<HDC>(wparam), &area, grey_.get());
      return 1;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(window_font_.get());
    case WM_SETFOCUS:
      // The error box is the only element that takes the focus.
      if (error_box_ != nullptr) SetFocus(error_box_);
      return 0;
    case WM_SETCURSOR:
      if (BusyCursorShown()) {
        SetCursor(busy_cursor_.get());
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, ColorRef(layout::kBoxTextColour));
      SetBkColor(dc, ColorRef(layout::kBoxColour));
      return reinterpret_cast<LRESULT>(white_.get());
    }
    case WM_CLOSE:
      CloseWindow();
      return 0;
    case WM_QUERYENDSESSION:
      // The session may end: a busy run is told to stop at once, so it has ended cleanly by
      // the time the end of the session comes.
      SessionMayEnd();
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != FALSE) EndOfSession();
      return 0;
    case WM_DESTROY: {
      error_text_ = ErrorText();
      KillTimer(hwnd_, kStartTimerId);
      const bool ends_program = ends_program_on_destroy_;
      header_bar_ = logo_view_ = status_label_ = error_box_ = bottom_bar_ = hidden_run_button_ = nullptr;
      if (ends_program) PostQuitMessage(0);
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK TFrmDAzizud::ElementProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TFrmDAzizud*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TFrmDAzizud*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->OnElementMessage(hwnd, message, wparam, lparam);
}

LRESULT TFrmDAzizud::OnElementMessage(HWND element, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // each element paints all of itself
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(element, &paint);
      PaintElement(element, dc);
      EndPaint(element, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintElement(element, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_GETFONT:
      if (element == status_label_) return reinterpret_cast<LRESULT>(status_font_.get());
      if (element == bottom_bar_) return reinterpret_cast<LRESULT>(bar_font_.get());
      return reinterpret_cast<LRESULT>(window_font_.get());
    case WM_SETCURSOR:
      // The window decides first (the busy pointer); then the enabled bar shows the hand.
      if (DefWindowProcW(element, message, wparam, lparam)) return TRUE;
      if (element == bottom_bar_ && BarEnabled()) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649) /* IDC_HAND */));
        return TRUE;
      }
      return FALSE;
    case WM_LBUTTONDOWN:
      if (element == bottom_bar_) {
        bar_pressed_ = true;
        SetCapture(element);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (element == bottom_bar_) {
        const bool was_pressed = bar_pressed_;
        bar_pressed_ = false;
        if (GetCapture() == element) ReleaseCapture();
        RECT area{};
        GetClientRect(element, &area);
        const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        if (was_pressed && PtInRect(&area, at)) pnlUygulaClick();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(element, message, wparam, lparam);
}

int RunMessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

}  // namespace dazizud
