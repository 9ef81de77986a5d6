// dazizud.exe as a user meets it: installed beside its own dazizud.ini, started against the
// stand-in integrator, its window found on the desktop, its bar clicked. Needs a display and
// the stand-in launcher (scripts/windows-test.sh provides both).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/unique_handle_win32.h"
#include "platform/wide_text_win32.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kBarId = 5;      // pnlUygula's control id
constexpr int kStatusId = 3;   // DurumMesaji's
constexpr int kErrorBoxId = 4; // RE_Log1's
const char kUuid[] = "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8";
const char kNumber[] = "VEL2024000000042";

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::wstring TextOf(HWND window) {
  // Another process's window: WM_GETTEXT is carried across, also for an edit control.
  wchar_t text[4096] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

// Waits for done() by polling another process's state (its window, its files): there is no
// event of ours to wait on across the process boundary. False when the bound passed.
template <typename Done>
bool Eventually(Done done, milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

// dazizud.exe copied into a fresh folder with its dazizud.ini and a working folder holding the
// demo account, the receiver and one invoice in the outbox.
class WindowProgram {
 public:
  WindowProgram(const std::string& endpoint, int stall_timeout) {
    dir_.MakeDir("bin");
    dir_.MakeDir("work/GonderilecekDAzizudlar");
    dir_.MakeDir("work/Faturalar");
    dir_.MakeDir("work/Icons");
    fs::copy_file(DAZIZUD_WINDOW_PROGRAM, PathOf(dir_.File("bin/dazizud.exe")));
    dir_.Write("bin/dazizud.ini", "WorkingFolder=" + dir_.File("work") + "\nServiceEndpoint=" + endpoint +
                                      "\nTrustedCertificates=" + TestCa::Get().CaFile() +
                                      "\nConnectTimeout=2\nStallTimeout=" + std::to_string(stall_timeout) + "\n");
    dir_.Write("work/Velmora.ini", std::string("user=") + kUser + "\r\npass=" + kPassword + "\r\nvergino=" +
                                       kSenderTaxNumber + "\r\ngondericimail=" + kSenderAlias + "\r\nlis=\r\n");
    dir_.Write("work/alicibilgileri.ini", std::string("vkntckn=") + kReceiverTaxNumber + "\r\nfaturano=" + kNumber +
                                              "\r\nvknvarmi=var\r\n");
    dir_.Write("work/GonderilecekDAzizudlar/fatura.xml", SmallInvoice(kUuid, kNumber));
  }
  ~WindowProgram() {
    if (process_.valid()) {
      if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 99);
      WaitForSingleObject(process_.get(), 10000);
    }
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  void Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + PathOf(dir_.File("bin/dazizud.exe")).wstring() + L"\"";
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &started))
        << GetLastError();
    process_.reset(started.hProcess);
    const UniqueHandle main_thread(started.hThread);  // never waited for: closed here
    process_id_ = started.dwProcessId;
  }

  // The program's status window, once it is shown.
  HWND Window() {
    HWND found = nullptr;
    std::pair<DWORD, HWND*> search(process_id_, &found);
    Eventually(
        [&] {
          found = nullptr;
          EnumWindows(
              [](HWND window, LPARAM data) -> BOOL {
                auto* self = reinterpret_cast<std::pair<DWORD, HWND*>*>(data);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (pid == self->first && std::wstring(name) == L"TFrmDAzizud" && IsWindowVisible(window)) {
                  *self->second = window;
                  return FALSE;
                }
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&search));
          return found != nullptr;
        },
        seconds(30));
    return found;
  }

  // The exit code once the program has ended within the bound; -1 when it is still running.
  long ExitCode(milliseconds bound) {
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
  }

  bool Exists(const std::string& relative) const { return dir_.Exists("work/" + relative); }
  std::string Read(const std::string& relative) const { return dir_.Read("work/" + relative); }

 private:
  TempDir dir_;
  UniqueHandle process_;
  DWORD process_id_ = 0;
};

void ClickBar(HWND window) {
  HWND bar = GetDlgItem(window, kBarId);
  PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

bool BarSays(HWND window, const wchar_t* caption) {
  HWND bar = GetDlgItem(window, kBarId);
  return bar != nullptr && IsWindowEnabled(bar) && TextOf(bar) == caption;
}

TEST(WindowProgramTest, SendsTheInvoiceStoresItsPdfAndEndsWithStatusZeroOnTheBarClick) {
  StandinProcess standin;
  WindowProgram program(standin.Endpoint(), 10);
  program.Start();
  HWND window = program.Window();
  ASSERT_NE(window, nullptr) << "no status window appeared";

  // The run starts three seconds after the window appeared and ends with the bar enabled.
  ASSERT_TRUE(Eventually([&] { return BarSays(window, L"TAMAM"); }, seconds(60)))
      << "status: " << Utf8Text(TextOf(GetDlgItem(window, kStatusId)))
      << "\nerror box: " << Utf8Text(TextOf(GetDlgItem(window, kErrorBoxId)));
  EXPECT_EQ(Utf8Text(TextOf(GetDlgItem(window, kStatusId))), "Gönderim başarılı. Dosya indirildi.")
      << Utf8Text(TextOf(GetDlgItem(window, kErrorBoxId)));
  const std::string pdf = std::string("Faturalar/") + kNumber + ".pdf";
  ASSERT_TRUE(program.Exists(pdf));
  EXPECT_EQ(program.Read(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(standin.AcceptedInvoices().count(kUuid), 1u);

  // The bar shows "TAMAM" before the run's last steps (the document's removal); a click while
  // the run is busy is dropped, so the user clicks again, as a user would.
  long exit_code = -1;
  for (int clicks = 0; clicks < 40 && exit_code == -1; ++clicks) {
    ClickBar(window);
    exit_code = program.ExitCode(milliseconds(500));
  }
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(program.Exists("GonderilecekDAzizudlar/fatura.xml"));
}

TEST(WindowProgramTest, CloseRequestDuringTheSubmissionEndsTheRunCleanlyWithStatusZero) {
  StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "stall");
  // wine cannot interrupt a blocked WinHTTP call: the exchange ends at its stall time-out and
  // then as stopped, so the run does not go on to look the invoice up.
  WindowProgram program(standin.Endpoint(), 3);
  program.Start();
  HWND window = program.Window();
  ASSERT_NE(window, nullptr) << "no status window appeared";
  ASSERT_TRUE(Eventually(
      [&] {
        return program.Exists("dazizud-journal.txt") &&
               program.Read("dazizud-journal.txt").find("submission-started") != std::string::npos;
      },
      seconds(60)));

  // What the taskbar's close command and "taskkill" (without /f) send.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.ExitCode(milliseconds(30000)), 0);
  const std::string journal = program.Read("dazizud-journal.txt");
  EXPECT_NE(journal.find("answer-lost"), std::string::npos) << journal;
  EXPECT_NE(journal.find("outcome-unknown"), std::string::npos) << journal;
  // Not known to be accepted: the document stays for the next start, which looks it up.
  EXPECT_TRUE(program.Exists("GonderilecekDAzizudlar/fatura.xml"));
  for (const LoggedRequest& request : standin.Requests()) {
    EXPECT_EQ(request.body.find("GetInvoice"), std::string::npos) << "looked up after the stop";
  }
}

}  // namespace
}  // namespace dazizud::testing
