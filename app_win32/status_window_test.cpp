#include "app_win32/status_window.h"

#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app_win32/artwork_ids.h"
#include "app_win32/error_box.h"
#include "app_win32/gdi_object.h"
#include "app_win32/line_breaks.h"
#include "app_win32/placement.h"
#include "base/errors.h"
#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"
#include "run/stop_switch.h"
#include "window_model/display_scripts.h"
#include "window_model/layout_samples.h"

namespace dazizud {
namespace {

constexpr COLORREF kHeader = RGB(0x42, 0x67, 0xB2);
constexpr COLORREF kGreen = RGB(0x06, 0xAA, 0x40);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
const char kLongStatus[] = "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz.";

// COM for the pictures, as the program's start-up initialises it.
class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override { CoUninitialize(); }
};

// Processes this thread's messages until done() holds or the bound passes; returns done().
// A quit message is kept for whoever runs the loop next, and ends the wait.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return done();
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

// Takes the quit message a closed window left behind, so it cannot end a later test's loop.
bool TakeQuitMessage() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// The pixels of a window as the screen shows them, once the drawing has settled: the X
// server behind wine maps and fills a new window a little after the window's own painting.
class Capture {
 public:
  explicit Capture(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<std::uint32_t> previous;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      previous = std::move(pixels_);
      PumpUntil([] { return false; }, std::chrono::milliseconds(40));
      Grab(window);
    } while (pixels_ != previous && std::chrono::steady_clock::now() < until);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF At(int x, int y) const {
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // The pixels of a rectangle, for comparing two captures.
  std::vector<COLORREF> Area(const RECT& r) const {
    std::vector<COLORREF> area;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) area.push_back(At(x, y));
    return area;
  }

 private:
  void Grab(HWND window) {
    GdiFlush();
    RECT area{};
    GetWindowRect(window, &area);
    width_ = area.right - area.left;
    height_ = area.bottom - area.top;
    const ScreenDc screen(GetDC(nullptr));
    const MemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const GdiBitmap bitmap(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const SelectedObject target(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    pixels_.assign(pixels, pixels + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

COLORREF FromRgb(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// A solid PNG file, written through the imaging component.
void WritePng(const std::filesystem::path& path, int width, int height, COLORREF colour) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IWICImagingFactory> factory;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(factory.GetAddressOf()))));
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  bool ok = SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(path.wstring().c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)));
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  ok = ok && SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGRA;
  const std::uint32_t pixel = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                              (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pixel);
  ok = ok &&
       SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                    static_cast<UINT>(pixels.size() * 4), reinterpret_cast<BYTE*>(pixels.data()))) &&
       SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  ASSERT_TRUE(ok) << path.string();
}

// The geometry of a child window in its parent's coordinates.
RECT ChildRect(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Click(HWND element) {
  SendMessageW(element, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(element, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
}

class StatusWindowTest : public ::testing::Test {
 protected:
  StatusWindowTest() {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("dazizud-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(folder_ / "Icons");
  }
  ~StatusWindowTest() override {
    TakeQuitMessage();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A fresh window over the test's working folder. The settings reader gives lis_ (the real
  // reader is the core's, tested with it); runs and reported errors are counted.
  std::unique_ptr<TFrmDAzizud> MakeWindow(TFrmDAzizud::SendRunHook run = {}) {
    if (!run) run = [this](TFrmDAzizud&) { ++runs_; };
    return std::make_unique<TFrmDAzizud>(
        WorkingFolder(folder_.u8string().size() ? Utf8Text(folder_.wstring()) : ""),
        [this](const WorkingFolder&, SenderState& form) {
          if (settings_fail_) throw std::runtime_error("settings unreadable");
          form.logo_choice = lis_;
        },
        std::move(run),
        [this](HWND owner, const std::string& message) {
          errors_.push_back(message);
          visible_at_error_ = IsWindowVisible(owner) != FALSE;
        });
  }

  std::filesystem::path folder_;
  std::string lis_;
  bool settings_fail_ = false;
  std::atomic<int> runs_{0};
  std::vector<std::string> errors_;
  bool visible_at_error_ = true;
};

TEST_F(StatusWindowTest, IsAFramelessOnTopWindowWithItsElementsInPlace) {
  auto window = MakeWindow();
  HWND hwnd = window->Handle();
  ASSERT_NE(hwnd, nullptr);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  for (const LONG_PTR frame : {WS_CAPTION, WS_BORDER, WS_DLGFRAME, WS_THICKFRAME, WS_SYSMENU}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(style & frame, 0);
  }
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_TRUE(ex_style & WS_EX_APPWINDOW);  // a taskbar button of its own
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 0);
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_FALSE(window->Visible());  // created invisible

  RECT outer{}, client{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(outer.right - outer.left, 488);
  EXPECT_EQ(outer.bottom - outer.top, 229);
  EXPECT_EQ(client.right, 488);  // no frame: the client area is the whole window
  EXPECT_EQ(client.bottom, 229);

  for (const layout_samples::Place& place : layout_samples::kPlaces) {
    SCOPED_TRACE(place.element);
    HWND child = window->Element(place.element);
    ASSERT_NE(child, nullptr);
    const RECT r = ChildRect(child);
    EXPECT_EQ(r.left, place.x);
    EXPECT_EQ(r.top, place.y);
    EXPECT_EQ(r.right - r.left, place.width);
    EXPECT_EQ(r.bottom - r.top, place.height);
  }
  EXPECT_EQ(GetParent(window->Element("imgFirma")), window->Element("Panel7"));
  EXPECT_FALSE(IsWindowVisible(window->Element("Btn_Test")));
  EXPECT_TRUE(window->ShowsBuiltInLogo());
  EXPECT_EQ(window->LogoPicture().width, 133);
  EXPECT_EQ(window->LogoPicture().height, 35);
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "");
  EXPECT_EQ(window->StatusText(), "");

  EXPECT_EQ(window->Timer1Interval(), 3000);
  EXPECT_TRUE(window->Timer1Enabled());
  EXPECT_EQ(window->StartTimerInterval(), 3000);
  EXPECT_FALSE(window->StartTimerActive());
}

TEST_F(StatusWindowTest, PaintsItsColoursInTheirPlaces) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  const Capture image(window->Handle());
  ASSERT_EQ(image.Width(), 488);
  ASSERT_EQ(image.Height(), 229);
  for (const layout_samples::Sample& sample : layout_samples::kColours) {
    SCOPED_TRACE(sample.where);
    EXPECT_EQ(Hex(image.At(sample.x, sample.y)), Hex(FromRgb(sample.rgb)));
  }
  // The built-in logo's white lettering lies within its 133 px.
  bool lettering = false;
  for (int x = 0; x < 133 && !lettering; ++x)
    for (int y = 0; y < 35 && !lettering; ++y) lettering = image.At(x, y) == kWhite;
  EXPECT_TRUE(lettering);
  // The status text is drawn in white on the grey.
  bool status_text = false;
  for (int x = 0; x < 488 && !status_text; ++x)
    for (int y = 35; y < 75 && !status_text; ++y) status_text = image.At(x, y) == kWhite;
  EXPECT_TRUE(status_text);
}

TEST_F(StatusWindowTest, ElementsUseTahomaAtTheirCharacterHeights) {
  auto window = MakeWindow();
  const struct {
    const char* name;
    int pixels;
    bool bold;
  } fonts[] = {{"DurumMesaji", 17, true}, {"RE_Log1", 11, false}, {"pnlUygula", 15, true}, {"FrmDAzizud", 11, false}};
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.name);
    HWND element = font.name == std::string("FrmDAzizud") ? window->Handle() : window->Element(font.name);
    auto handle = reinterpret_cast<HFONT>(SendMessageW(element, WM_GETFONT, 0, 0));
    ASSERT_NE(handle, nullptr);
    TEXTMETRICW metrics{};
    wchar_t face[LF_FACESIZE] = {};
    {
      const ScreenDc dc(GetDC(nullptr));
      const SelectedObject selected(dc.get(), handle);
      GetTextMetricsW(dc.get(), &metrics);
      GetTextFaceW(dc.get(), LF_FACESIZE, face);
    }
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, font.pixels);
    EXPECT_EQ(metrics.tmWeight >= FW_BOLD, font.bold);
    EXPECT_EQ(std::wstring(face), L"Tahoma");
  }
  // The error box speaks Turkish (code page 1254).
  LOGFONTW box{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window->Element("RE_Log1"), WM_GETFONT, 0, 0)), sizeof box, &box);
  EXPECT_EQ(box.lfCharSet, TURKISH_CHARSET);
}

TEST_F(StatusWindowTest, LongStatusWrapsOntoTwoCentredLines) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  window->SetStatus(kLongStatus);
  const Capture image(window->Handle());
  // The white pixels of the text.
  const std::vector<layout_samples::Band> bands =
      layout_samples::StatusTextLines([&](int x, int y) { return image.At(x, y) == kWhite; });
  ASSERT_EQ(bands.size(), 2u);
  for (const layout_samples::Band& band : bands) {
    SCOPED_TRACE(band.first_row);
    EXPECT_NEAR(band.left + band.right, 487, 4);  // centred on the 488-px width
  }
  const RECT block = window->StatusTextBlock();
  const LONG h = block.bottom - block.top;
  EXPECT_GT(h, 40);
  EXPECT_EQ(block.top, (40 - h) / 2);  // toward zero: above the label's top
}

TEST_F(StatusWindowTest, ShortStatusIsCentredVertically) {
  auto window = MakeWindow();
  window->SetStatus("E-Fatura Gönderiliyor...");
  const RECT block = window->StatusTextBlock();
  const LONG h = block.bottom - block.top;
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 40);
  EXPECT_EQ(block.top, (40 - h) / 2);
}

TEST_F(StatusWindowTest, FormShowEntersTheWait) {
  auto window = MakeWindow();
  window->FormShow();
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(window->ShowsBuiltInLogo());
  EXPECT_EQ(window->StatusText(), "E-Fatura Gönderiliyor...");
  EXPECT_FALSE(window->BarEnabled());
  EXPECT_FALSE(IsWindowEnabled(window->Element("pnlUygula")));
  EXPECT_EQ(window->BarCaption(), "");
  EXPECT_EQ(window->ErrorText(), "");
  EXPECT_TRUE(window->StartTimerActive());
  EXPECT_EQ(runs_, 0);
}

// Which logo lis picks is the model's rule; here: how the picture fills the header.
TEST_F(StatusWindowTest, ADealerLogoIsSqueezedToTheHeadersHeight) {
  WritePng(folder_ / "Icons" / "bayi_velmora.png", 200, 50, kRed);
  WritePng(folder_ / "Icons" / "bayi_korvena.png", 133, 35, kBlue);
  const struct {
    const char* lis;
    int width;
    COLORREF colour;  // at the logo's corners; kWhite: the built-in logo
  } cases[] = {{"1", 200, kRed}, {"2", 133, kBlue}, {"", 133, kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("lis=\"") + c.lis + "\"");
    lis_ = c.lis;
    auto window = MakeWindow();
    // Only a shown window can be captured; hiding one again costs wine a wait without a
    // window manager, so the built-in cases stay unshown.
    if (c.colour != kWhite) {
      window->ShowMainWindow();
    } else {
      window->FormShow();
    }
    EXPECT_TRUE(errors_.empty());
    const RECT logo = ChildRect(window->Element("imgFirma"));
    EXPECT_EQ(logo.left, 0);
    EXPECT_EQ(logo.top, 0);
    EXPECT_EQ(logo.right, c.width);
    EXPECT_EQ(logo.bottom, 35);
    EXPECT_EQ(window->ShowsBuiltInLogo(), c.colour == kWhite);
    if (c.colour != kWhite) {
      const Capture image(window->Handle());
      EXPECT_EQ(Hex(image.At(0, 0)), Hex(c.colour));
      EXPECT_EQ(Hex(image.At(c.width - 1, 34)), Hex(c.colour));  // squeezed to 35 px, not cut
      EXPECT_EQ(Hex(image.At(c.width, 17)), Hex(kHeader));
    }
    EXPECT_TRUE(window->StartTimerActive());
  }
}

TEST_F(StatusWindowTest, ShowTimeFailureIsReportedAndNoRunFollows) {
  std::filesystem::create_directories(folder_ / "Icons" / "bayi_velmora.png");
  // Paths in messages carry the system's own separator throughout.
  const std::string first = Utf8Text(folder_.wstring()) + "\\Icons\\bayi_velmora.png";
  const std::string second = Utf8Text(folder_.wstring()) + "\\Icons\\bayi_korvena.png";
  const struct {
    const char* lis;
    bool second_is_garbage;  // otherwise it is missing
    bool settings_fail;
    std::string message_starts;
  } cases[] = {
      {"2", false, false, "Cannot open file \"" + second + "\". "},
      {"1", false, false, "Cannot open file \"" + first + "\". "},
      {"2", true, false, "The file \"" + second + "\" is not a valid PNG picture: "},
      {"", false, true, "settings unread"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_starts);
    std::filesystem::remove(folder_ / "Icons" / "bayi_korvena.png");
    if (c.second_is_garbage) std::ofstream(folder_ / "Icons" / "bayi_korvena.png") << "not a picture at all";
    lis_ = c.lis;
    settings_fail_ = c.settings_fail;
    auto window = MakeWindow();
    errors_.clear();
    visible_at_error_ = true;
    window->ShowMainWindow();
    ASSERT_EQ(errors_.size(), 1u);
    const std::string& error = errors_.front();
    EXPECT_TRUE(error.starts_with(c.message_starts)) << error;
    EXPECT_GT(error.size(), c.message_starts.size()) << "the reason is missing";
    EXPECT_FALSE(visible_at_error_);  // the box comes before the window appears
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->ShowsBuiltInLogo());
    EXPECT_EQ(window->StatusText(), "");
    EXPECT_TRUE(window->BarEnabled());
    EXPECT_EQ(window->BarCaption(), "");
    EXPECT_FALSE(window->StartTimerActive());

    Click(window->Element("pnlUygula"));
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(TakeQuitMessage());
    EXPECT_EQ(runs_, 0);
  }
}

// The append rule is the model's; here: the control holds the text, markup as it is, with the
// line breaks it shows, and gives it back with the core's.
TEST_F(StatusWindowTest, ErrorBoxShowsPlainTextWithItsOwnLineBreaks) {
  auto window = MakeWindow();
  HWND box = window->Element("RE_Log1");
  window->SetErrorText("<b>ERROR</b> & ş\nD");
  window->AppendErrorLine("");
  window->AppendErrorLine("<i>x</i>");
  const std::string expected = "<b>ERROR</b> & ş\nD\n<i>x</i>\n";
  EXPECT_EQ(window->ErrorText(), expected);
  const int length = GetWindowTextLengthW(box);
  std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextW(box, shown.data(), length + 1)));
  EXPECT_EQ(shown, WithCrLf(WideText(expected)));
  // What the user typed into the box is the base of the next append.
  SetWindowTextW(box, L"typed");
  window->AppendErrorLine("R");
  EXPECT_EQ(window->ErrorText(), "typed\nR");

  const LONG_PTR style = GetWindowLongPtrW(box, GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_EQ(style & ES_READONLY, 0);     // the user may select and type
  EXPECT_EQ(style & ES_AUTOHSCROLL, 0);  // wraps at word boundaries
  EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0);
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(StatusWindowTest, ErrorBoxHasTheFocusWhenTheWindowIsActive) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == window->Handle(); }, std::chrono::seconds(5)));
  EXPECT_EQ(GetFocus(), window->Element("RE_Log1"));
  RECT outer{};
  GetWindowRect(window->Handle(), &outer);
  const POINT expected = StartPositionOnThisDesktop();
  EXPECT_EQ(outer.left, expected.x);
  EXPECT_EQ(outer.top, expected.y);
}

TEST_F(StatusWindowTest, DisabledBarLooksTheSameAndIgnoresClicks) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  HWND bar = window->Element("pnlUygula");
  window->SetBarCaption("TAMAM");
  const RECT bar_area{3, 186, 485, 226};
  const std::vector<COLORREF> disabled = Capture(window->Handle()).Area(bar_area);
  Click(bar);
  EXPECT_TRUE(window->Visible());

  window->EnableBar();
  EXPECT_TRUE(IsWindowEnabled(bar));
  const Capture enabled(window->Handle());
  EXPECT_EQ(enabled.Area(bar_area), disabled);
  EXPECT_EQ(Hex(enabled.At(5, 188)), Hex(kGreen));
  bool caption = false;
  for (int x = 3; x < 485 && !caption; ++x) caption = enabled.At(x, 206) == kWhite;
  EXPECT_TRUE(caption);
  // The enabled bar shows the hand.
  SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, ClickOnTheEnabledBarEndsTheProgramWithStatusZero) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  window->SetBarCaption("TAMAM");
  window->EnableBar();
  HWND bar = window->Element("pnlUygula");
  PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
  PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(100, 20));
  // Only fires when the click failed to end the loop.
  const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
  EXPECT_EQ(RunMessageLoop(), 0);
  KillTimer(nullptr, guard);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, TheTickRunsTheSendOnceAndNeverEarly) {
  auto window = MakeWindow();
  window->SetStartTimerInterval(300);
  const auto armed = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point ran;
  std::unique_ptr<TFrmDAzizud> with_run = MakeWindow([&](TFrmDAzizud&) {
    ran = std::chrono::steady_clock::now();
    ++runs_;
  });
  with_run->SetStartTimerInterval(300);
  with_run->FormShow();
  ASSERT_TRUE(PumpUntil([&] { return runs_ == 1 && !with_run->RunBusy(); }));
  EXPECT_GE(ran - armed, std::chrono::milliseconds(300));
  EXPECT_FALSE(with_run->StartTimerActive());  // one shot: nothing left to tick
  PumpUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(runs_, 1);
}

TEST_F(StatusWindowTest, CloseDuringTheWaitMeansNoRun) {
  auto window = MakeWindow();
  window->SetStartTimerInterval(200);
  window->ShowMainWindow();
  ASSERT_TRUE(window->StartTimerActive());
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_TRUE(TakeQuitMessage());
  PumpUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(runs_, 0);
}

// One side of a hand-over between the test and the scripted run's thread.
class Signal {
 public:
  Signal() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  void Set() { SetEvent(event_.get()); }
  bool IsSet() const { return WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0; }
  void Wait() const { WaitForSingleObject(event_.get(), 30000); }

 private:
  UniqueHandle event_;
};

TEST_F(StatusWindowTest, KeepsPaintingWhileTheRunIsBusyAndIgnoresClicksUntilItEnds) {
  Signal reached, release;
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display_scripts::ShowOutcomeWhileBusy(display);
    reached.Set();
    release.Wait();  // a long upload
    display.BusyCursorOff();
    ++runs_;
  });
  window->SetStartTimerInterval(1);
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return reached.IsSet(); }));
  EXPECT_TRUE(window->RunBusy());

  // The window answers and repaints: the status set during the run is on the screen.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(window->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0);
  EXPECT_FALSE(IsHungAppWindow(window->Handle()));
  const Capture during(window->Handle());
  bool status_text = false;
  for (int x = 0; x < 488 && !status_text; ++x)
    for (int y = 35; y < 75 && !status_text; ++y) status_text = during.At(x, y) == kWhite;
  EXPECT_TRUE(status_text);
  EXPECT_TRUE(window->BusyCursorShown());

  // The run enabled the bar, but it is still busy: neither a click nor a close ends it.
  Click(window->Element("pnlUygula"));
  EXPECT_TRUE(window->Visible());
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window->Visible());

  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !window->RunBusy(); }));
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(window->BusyCursorShown());
  // The close asked for during the run takes effect once it has ended.
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(StatusWindowTest, TheErrorBoxTakesNoKeystrokesWhileTheRunIsBusy) {
  Signal reached, release;
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display.SetErrorText("first");
    reached.Set();
    release.Wait();
    display.AppendErrorLine("second");
    ++runs_;
  });
  window->SetStartTimerInterval(1);
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return reached.IsSet(); }));
  HWND box = window->Element("RE_Log1");
  const auto type = [&](const wchar_t* text) {
    SendMessageW(box, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);  // the caret at the end
    for (const wchar_t* c = text; *c != L'\0'; ++c) SendMessageW(box, WM_CHAR, *c, 1);
  };
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY);
  type(L"typed");
  EXPECT_EQ(window->ErrorText(), "first");

  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !window->RunBusy(); }));
  EXPECT_EQ(window->ErrorText(), "first\nsecond");
  // Once the run has ended the box is the user's again, as it always was.
  EXPECT_FALSE(GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY);
  type(L"!");
  EXPECT_EQ(window->ErrorText(), "first\nsecond!");
}

// A run that stands in an exchange until its stop switch is pulled (or the bound passes).
TFrmDAzizud::SendRunHook RunUntilStopped(StopSwitch& stop, Signal& reached, std::atomic<bool>& stopped) {
  return [&](TFrmDAzizud& display) {
    display.BusyCursorOn();
    reached.Set();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop.Requested() && std::chrono::steady_clock::now() < until) Sleep(5);
    stopped = stop.Requested();
    display.SetStatus("stopped");
    display.BusyCursorOff();
  };
}

TEST_F(StatusWindowTest, ACloseRequestDuringTheRunStopsItAndClosesOnceItHasEnded) {
  StopSwitch stop;
  Signal reached;
  std::atomic<bool> stopped{false};
  auto window = MakeWindow(RunUntilStopped(stop, reached, stopped));
  window->SetStopSwitch(&stop);
  window->SetStartTimerInterval(1);
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return reached.IsSet(); }));

  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(stop.Requested());
  ASSERT_TRUE(PumpUntil([&] { return !window->Visible(); }));
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(window->RunBusy());
  EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(StatusWindowTest, TheEndOfTheSessionStopsTheRunAndWaitsForIt) {
  StopSwitch stop;
  Signal reached;
  std::atomic<bool> stopped{false};
  auto window = MakeWindow(RunUntilStopped(stop, reached, stopped));
  window->SetStopSwitch(&stop);
  window->SetStartTimerInterval(1);
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return reached.IsSet(); }));

  // The session may end: the run is told at once, and the window agrees.
  EXPECT_EQ(SendMessageW(window->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_TRUE(stop.Requested());
  // It ends: the process may be ended when this returns, so the run has ended by then.
  SendMessageW(window->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(window->RunBusy());
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->Handle(), nullptr);
  EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(StatusWindowTest, WithoutARunTheSessionsEndClosesAtOnce) {
  auto window = MakeWindow();
  window->SetStartTimerInterval(60000);
  window->ShowMainWindow();
  EXPECT_EQ(SendMessageW(window->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(window->Visible());  // only asked: the session may still go on
  SendMessageW(window->Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(TakeQuitMessage());
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, AClickAfterTheRunEndsTheProgram) {
  Signal release;
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display.EnableBar();
    display.SetBarCaption("TAMAM");
    release.Wait();
    ++runs_;
  });
  window->SetStartTimerInterval(1);
  window->ShowMainWindow();
  ASSERT_TRUE(PumpUntil([&] { return window->RunBusy() && window->BarEnabled(); }));
  Click(window->Element("pnlUygula"));  // dropped, not held back
  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !window->RunBusy(); }));
  EXPECT_TRUE(window->Visible());
  Click(window->Element("pnlUygula"));
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(StatusWindowTest, DisplayOperationsFromTheRunChangeTheWindow) {
  auto window = MakeWindow([&](TFrmDAzizud& display) {
    display_scripts::CallEveryOperation(display);
    ++runs_;
  });
  window->SetStartTimerInterval(1);
  window->FormShow();
  ASSERT_TRUE(PumpUntil([&] { return runs_ == 1 && !window->RunBusy(); }));
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_FALSE(window->Timer1Enabled());
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_EQ(window->StatusText(), display_scripts::kFinalStatus);
  EXPECT_EQ(window->ErrorText(), display_scripts::kFinalErrorText);
  EXPECT_FALSE(window->BusyCursorShown());
}

TEST_F(StatusWindowTest, BusyCursorIsTheHourglassWithItsHotspotAtTheCorner) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(window->BusyCursorHandle(), &info));
  // The two bitmaps are copies made for the caller.
  const GdiBitmap colour_bitmap(info.hbmColor), mask_bitmap(info.hbmMask);
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  BITMAP colour{};
  ASSERT_NE(info.hbmColor, nullptr);
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);

  // Over the window the pointer takes the busy shape at once, and gives it back at once.
  RECT outer{};
  GetWindowRect(window->Handle(), &outer);
  SetCursorPos(outer.left + 20, outer.top + 60);
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  window->BusyCursorOff();  // unbalanced: nothing to restore
  EXPECT_FALSE(window->BusyCursorShown());
  window->BusyCursorOn();
  EXPECT_EQ(GetCursor(), window->BusyCursorHandle());
  window->BusyCursorOff();
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

// The built-in artwork is shown from raw pixels the build made of the PNG files: the same
// pictures as the imaging component decodes from those files (premultiplying may round apart
// by one).
TEST(BuiltInArtworkTest, RawPixelsAreThePngPictures) {
  const struct {
    int pixels, png, width, height;
  } cases[] = {
      {DAZIZUD_LOGO_PIXELS, DAZIZUD_LOGO_PNG, DAZIZUD_LOGO_WIDTH, DAZIZUD_LOGO_HEIGHT},
      {DAZIZUD_ICON_PIXELS, DAZIZUD_ICON_PNG, DAZIZUD_ICON_SIZE, DAZIZUD_ICON_SIZE},
      {DAZIZUD_BUSY_CURSOR_PIXELS, DAZIZUD_BUSY_CURSOR_PNG, DAZIZUD_BUSY_CURSOR_SIZE, DAZIZUD_BUSY_CURSOR_SIZE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.png);
    const Picture raw = EmbeddedPixels(c.pixels, c.width, c.height);
    const Picture decoded = EmbeddedPng(c.png);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    int differing = 0, transparent = 0;
    for (std::size_t i = 0; i < raw.pixels.size(); ++i) {
      for (int channel = 0; channel < 4; ++channel) {
        const int a = static_cast<int>((raw.pixels[i] >> (8 * channel)) & 0xFF);
        const int b = static_cast<int>((decoded.pixels[i] >> (8 * channel)) & 0xFF);
        if (std::abs(a - b) > 1) ++differing;
      }
      if ((raw.pixels[i] >> 24) == 0) ++transparent;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(transparent, 0);  // the artwork has its transparent ground
  }
  EXPECT_THROW(EmbeddedPixels(DAZIZUD_LOGO_PIXELS, 48, 48), Error);  // not of that size
}

TEST(ErrorBoxTitleTest, IsThisExecutablesNameByTheTitleRule) {
  EXPECT_EQ(ThisProgramTitle(), "status_window_win32_test");  // the first letter as it is
  EXPECT_EQ(ProgramTitle("DAzizud.exe"), "Dazizud");
}

}  // namespace
}  // namespace dazizud

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new dazizud::ComEnvironment);
  return RUN_ALL_TESTS();
}
