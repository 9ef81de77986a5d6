// The stand-in for the Windows tests under wine. The stand-in is a Linux program, which a
// Windows process cannot start and stop; dazizud-standin-launcher (started by
// scripts/windows-test.sh, its port in DAZIZUD_STANDIN_LAUNCHER) does it for us over a
// loopback connection, one stand-in per connection, stopped when the connection closes.
// The stand-in's files are read through wine's Z: drive, which shows the Linux root.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "tests/support/standin_files.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {
namespace {

std::string RequiredEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) + " is not set: run the Windows tests with scripts/windows-test.sh");
  }
  return value;
}

// A Linux path as this process sees it.
std::string FromLinux(const std::string& path) { return "Z:" + path; }

void StartWinsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  });
}

}  // namespace

const TestCa& TestCa::Get() {
  static const TestCa ca;
  return ca;
}

std::string TestCa::Folder() const { return FromLinux(RequiredEnvironment("DAZIZUD_TEST_CA")); }
std::string TestCa::CaFile() const { return Folder() + "/ca.pem"; }
std::string TestCa::CertFile(const std::string& name) const { return Folder() + "/" + name + ".pem"; }
std::string TestCa::KeyFile(const std::string& name) const { return Folder() + "/" + name + ".key"; }

struct StandinProcess::Impl {
  SOCKET socket = INVALID_SOCKET;
  bool tls = true;
  int port = 0;
  int exit_status = -1;
  std::string folder;  // as this process sees it

  void Send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const int n = send(socket, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
      if (n <= 0) throw std::runtime_error("the stand-in launcher went away");
      at += static_cast<size_t>(n);
    }
  }

  std::string ReadLine() {
    std::string line;
    char c;
    for (;;) {
      if (recv(socket, &c, 1, 0) != 1) throw std::runtime_error("the stand-in launcher went away");
      if (c == '\n') return line;
      line += c;
    }
  }

  // Sends one command and returns the answer line; anything but `expected` is a failure.
  std::string Ask(const std::string& command, const std::string& expected) {
    Send(command + "\n");
    std::string answer = ReadLine();
    if (answer.rfind(expected, 0) != 0) throw std::runtime_error("stand-in launcher: " + command + ": " + answer);
    return answer.substr(expected.size());
  }
};

StandinProcess::StandinProcess(StandinOptions options) : impl_(std::make_unique<Impl>()) {
  StartWinsock();
  Impl& d = *impl_;
  d.tls = options.tls;
  const int launcher = std::stoi(RequiredEnvironment("DAZIZUD_STANDIN_LAUNCHER"));
  d.socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(launcher));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (d.socket == INVALID_SOCKET ||
      connect(d.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot reach the stand-in launcher on port " + std::to_string(launcher));
  }
  const std::string config = options.config_text.empty() ? DefaultStandinConfig() : options.config_text;
  d.Send("start " + options.certificate + " " + (options.tls ? "1" : "0") + " " +
         (options.today.empty() ? "-" : options.today) + " " + std::to_string(config.size()) + "\n" + config);
  const std::string ready = d.ReadLine();
  const size_t space = ready.find(' ', 6);
  if (ready.rfind("ready ", 0) != 0 || space == std::string::npos) {
    throw std::runtime_error("dazizud-standin did not start (" + ready + ")");
  }
  d.port = std::stoi(ready.substr(6, space - 6));
  d.folder = FromLinux(ready.substr(space + 1));
}

StandinProcess::~StandinProcess() {
  if (impl_->socket != INVALID_SOCKET) closesocket(impl_->socket);
}

int StandinProcess::Stop() {
  if (impl_->exit_status < 0) impl_->exit_status = std::stoi(impl_->Ask("stop", "stopped "));
  return impl_->exit_status;
}

int StandinProcess::Port() const { return impl_->port; }

std::string StandinProcess::Endpoint() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         "/DAzizudEDM/DAzizudEDM.svc";
}

void StandinProcess::SetFault(const std::string& operation, const std::string& fault) {
  impl_->Ask("fault " + operation + " " + fault, "ok");
}

void StandinProcess::ClearFaults() { impl_->Ask("clear", "ok"); }

std::vector<LoggedRequest> StandinProcess::Requests() const {
  return ParseRequestLog(ReadWholeFile(impl_->folder + "/requests.log"));
}

int StandinProcess::ConnectionsAccepted() const {
  return CountConnections(ReadWholeFile(impl_->folder + "/requests.log"));
}

std::map<std::string, std::string> StandinProcess::AcceptedInvoices() const {
  return ParseAcceptedInvoices(ReadWholeFile(impl_->folder + "/store/accepted.tsv"));
}

std::string StandinProcess::StoreFolder() const { return impl_->folder + "/store"; }

std::vector<Submission> StandinProcess::Submissions() const {
  return ParseSubmissions(ReadWholeFile(impl_->folder + "/store/submissions.tsv"));
}

int StandinProcess::SubmissionsOf(const std::string& uuid) const { return CountSubmissionsOf(Submissions(), uuid); }

}  // namespace dazizud::testing
