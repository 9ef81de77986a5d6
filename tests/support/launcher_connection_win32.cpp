#include "tests/support/launcher_connection_win32.h"

#include <ws2tcpip.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace dazizud::testing {

std::string RequiredEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as missing.
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) + " is not set: run the Windows tests with scripts/windows-test.sh");
  }
  return value;
}

LauncherConnection::LauncherConnection() {
  static std::once_flag once;
  // If WSAStartup fails the lambda throws, and call_once then lets a later construction try again.
  std::call_once(once, [] {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  });
  const int launcher = std::stoi(RequiredEnvironment("DAZIZUD_STANDIN_LAUNCHER"));
  socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(launcher));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (socket_ == INVALID_SOCKET || connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot reach the stand-in launcher on port " + std::to_string(launcher));
  }
}

LauncherConnection::~LauncherConnection() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

void LauncherConnection::Send(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const int n = send(socket_, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
    if (n <= 0) throw std::runtime_error("the stand-in launcher went away");
    at += static_cast<size_t>(n);
  }
}

std::string LauncherConnection::ReadLine() {
  std::string line;
  char c;
  for (;;) {
    // Reading one byte at a time takes nothing past the newline, so the next ReadLine starts on
    // the next line without a buffer; the newline itself is dropped.
    if (recv(socket_, &c, 1, 0) != 1) throw std::runtime_error("the stand-in launcher went away");
    if (c == '\n') return line;
    line += c;
  }
}

std::string LauncherConnection::Ask(const std::string& command, const std::string& expected) {
  Send(command + "\n");
  std::string answer = ReadLine();
  // rfind at 0 is a prefix test: with expected "ok ", the answer "ok 40123" returns "40123".
  if (answer.rfind(expected, 0) != 0) throw std::runtime_error("stand-in launcher: " + command + ": " + answer);
  return answer.substr(expected.size());
}

}  // namespace dazizud::testing
