// The transport on WinHTTP (tested under wine): its error numbers for the shared tests, and
// what wine's WinHTTP does that Windows' does not.
#include <winsock2.h>
#include <windows.h>

#include "service/soap_http_transport_test_fixture.h"

namespace dazizud::transport_test {

namespace {

// Whether this is wine's WinHTTP: it keeps connections for the whole process and hands a kept
// one to any session (Windows keeps them per session), and see PlatformFacts for the header,
// interim answers, cut chunked answers and its SSL policy.
bool ConnectionsArePooledPerProcess() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

const PlatformFacts& ThisPlatform() {
  static const PlatformFacts facts{
      .timeout = 12002,         // ERROR_WINHTTP_TIMEOUT
      .other_timeout = 10060,   // WSAETIMEDOUT, as wine reports a time-out
      .cannot_connect = 12029,  // ERROR_WINHTTP_CANNOT_CONNECT
      .cannot_resolve = 12007,  // ERROR_WINHTTP_NAME_NOT_RESOLVED
      .too_large = ERROR_FILE_TOO_LARGE,
      .unreadable_trusted_certificates = ERROR_FILE_NOT_FOUND,
      .reads_trust_before_connecting = true,
      .bounds_a_trickled_header = !ConnectionsArePooledPerProcess(),
      .sees_an_oversized_header = !ConnectionsArePooledPerProcess(),
      .connection_reuse_checkable = !ConnectionsArePooledPerProcess(),
      .sends_on_dying_reused_connection = std::nullopt,
      .refuses_a_name_whose_trailing_dot_differs = ConnectionsArePooledPerProcess(),  // wine's policy
      .verifies_a_short_ecdsa_signature = !ConnectionsArePooledPerProcess(),
      .skips_an_interim_answer = !ConnectionsArePooledPerProcess(),
      .sees_a_chunked_answer_cut_short = !ConnectionsArePooledPerProcess(),
      .sees_an_orderly_close_inside_the_body = !ConnectionsArePooledPerProcess(),
      .holds_a_document_it_reads = true,
  };
  return facts;
}

int UnusedLoopbackPort() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
  const SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  closesocket(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

}  // namespace dazizud::transport_test
