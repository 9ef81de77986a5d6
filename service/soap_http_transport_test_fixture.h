// What the transport's tests share on both platforms: the settings, a login request, one
// exchange, its failure, and what each platform's HTTP library does differently.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "service/soap_http_transport.h"
#include "tests/support/standin_process.h"

namespace dazizud::transport_test {

// The error numbers and habits of the platform's HTTP library (libcurl on Linux, WinHTTP on
// Windows), as far as the shared tests check them.
struct PlatformFacts {
  int timeout;                          // a stalled answer
  int other_timeout;                    // the same under wine, which reports the socket's number
  int cannot_connect;                   // nobody listens on the port
  int cannot_resolve;                   // the server's name is unknown
  int too_large;                        // the answer passes max_response_bytes
  int unreadable_trusted_certificates;  // TrustedCertificates names a missing file
  bool reads_trust_before_connecting;   // and then not even a connection is opened
  // An answer header trickled too slowly ends at the stall time-out, and one over 100 KiB is
  // seen: Windows' WinHTTP bounds the wait for the whole header and says how large it was;
  // wine's waits for the last header byte and drops an overlong line unnoticed.
  bool bounds_a_trickled_header;
  bool sees_an_oversized_header;
  // Which connection a request rides can be checked: wine keeps WinHTTP's connections for the
  // whole process and hands a kept one to any session.
  bool connection_reuse_checkable;
  // How often a request goes out when its reused connection closes before any answer byte;
  // nothing where it is not checked.
  std::optional<std::size_t> sends_on_dying_reused_connection;
  // The system's SSL policy compares a trailing dot as spelled: it refuses "a.example.com."
  // for a.example.com and the other way round, which the rule of the Linux build takes (wine's
  // policy does); the transport never overrules a refusal of the platform.
  bool refuses_a_name_whose_trailing_dot_differs;
  // Answers the HTTP library reads as RFC 9112 says, where wine's WinHTTP does not: an interim
  // 100 Continue before the answer (wine fails the exchange, "invalid or unrecognized
  // response"), and a chunked answer whose connection closes inside a chunk (wine hands on
  // what came as if the answer were whole).
  // The certificate engine verifies an ECDSA signature whose r or s is shorter than 32 bytes
  // (about one in 128); wine's judges it invalid.
  bool verifies_a_short_ecdsa_signature;
  bool skips_an_interim_answer;
  bool sees_a_chunked_answer_cut_short;
  // A connection the stand-in closes in order inside a body of declared length ends the
  // exchange as an answer cut short; wine's WinHTTP notices only at the stall time-out.
  bool sees_an_orderly_close_inside_the_body;
  // The system keeps others from writing, cutting or replacing a file while the sender reads
  // it (Windows: the document is opened with read sharing only); Linux cannot, so a change is
  // detected instead.
  bool holds_a_document_it_reads;
};
const PlatformFacts& ThisPlatform();

// A loopback port nobody listens on: bound once to learn a free number, then closed.
int UnusedLoopbackPort();

inline TransportSettings TestSettings() {
  TransportSettings settings;
  settings.trusted_certificates = testing::TestCa::Get().CaFile();
  settings.connect_timeout = 2;
  settings.stall_timeout = 2;  // short, yet never reached by a loaded machine's ordinary answers
  return settings;
}

// A LoginRequest as the integrator expects it; filler pads the body to a chosen size.
inline std::string LoginBody(const std::string& user, const std::string& filler = "") {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
         "<s:Body><LoginRequest xmlns=\"http://tempuri.org/\">\r\n"
         "<REQUEST_HEADER xmlns=\"\"><SESSION_ID>0</SESSION_ID>"
         "<CLIENT_TXN_ID>0F8FAD5B-D9CB-469F-A165-70867728950E</CLIENT_TXN_ID></REQUEST_HEADER>\r\n"
         "<USER_NAME xmlns=\"\">" + user + "</USER_NAME>\r\n"
         "<PASSWORD xmlns=\"\">" + std::string(testing::kPassword) + filler + "</PASSWORD>\r\n"
         "</LoginRequest></s:Body></s:Envelope>\r\n";
}

inline std::string LoginBodyOfSize(std::size_t size) {
  const std::size_t bare = LoginBody(testing::kUser).size();
  return LoginBody(testing::kUser, std::string(size > bare ? size - bare : 0, 'x'));
}

// Posts body under an action to the endpoint and returns the answer body.
inline std::string Post(SoapTransport& transport, const std::string& endpoint, const std::string& body,
                        const std::string& action = "LoginRequest", bool fresh = false) {
  return transport.Post({.url = endpoint, .action = action, .body = body, .fresh_connection = fresh});
}

// The failure an exchange raised, or nullopt when it succeeded.
template <typename Call>
std::optional<SoapHttpError> FailureOf(Call call) {
  try {
    call();
  } catch (const SoapHttpError& e) {
    return e;
  }
  return std::nullopt;
}

inline std::vector<std::string> HeaderNames(const testing::LoggedRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.headers) names.push_back(name);
  return names;
}

inline std::string HeaderValue(const testing::LoggedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (key == name) return value;
  }
  return "<missing>";
}

}  // namespace dazizud::transport_test
