// Which servers the transport of this platform trusts: one table of certificates and host
// names, run against libcurl on Linux and WinHTTP under wine, with the same verdicts expected
// on both. The server is a small TLS server on loopback presenting the case's certificate;
// for a host name that is not loopback the transport reaches it through the Proxy setting,
// as its own CONNECT proxy, so the name stands in the URL exactly as the case gives it.
#include <algorithm>

#include <gtest/gtest.h>

#include "service/soap_http_transport.h"
#include "service/soap_http_transport_test_fixture.h"
#include "tests/support/answer_server.h"
#include "tests/support/certificate_cases.h"

namespace dazizud::transport_test {
namespace {

using testing::AnswerServer;

const std::string kAnswerBody =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>";
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                            std::to_string(kAnswerBody.size()) + "\r\n\r\n" + kAnswerBody;

struct Verdict {
  bool accepted;
  std::string failure;  // what the refusal said
  std::size_t body_bytes_received;
};

// One login exchange with a server presenting certificate, reached under host.
Verdict Exchange(const std::string& certificate, const std::string& host, bool trust_test_ca, bool accept_invalid) {
  AnswerServer server({.certificate = certificate, .answer = kAnswer});
  TransportSettings settings = TestSettings();
  if (!trust_test_ca) settings.trusted_certificates.clear();
  settings.accept_invalid_certificates = accept_invalid;
  // Loopback addresses are never sent through a proxy; every other name reaches the server
  // through its CONNECT.
  settings.proxy = "http://127.0.0.1:" + std::to_string(server.Port());
  const std::string url = "https://" + host + ":" + std::to_string(server.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
  Verdict verdict{};
  {
    auto transport = NewSoapHttpTransport(settings);
    const auto failure = FailureOf([&] {
      const std::string answer = Post(*transport, url, LoginBody(testing::kUser));
      EXPECT_EQ(answer, kAnswerBody);
    });
    verdict.accepted = !failure;
    if (failure) verdict.failure = failure->what();
  }
  verdict.body_bytes_received = server.BodyBytes();
  return verdict;
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

std::string Describe(const testing::NameCertificate& certificate) {
  std::string text = "certificate " + certificate.name + ": CN";
  for (const std::string& name : certificate.common_names) text += " \"" + Printable(name) + "\"";
  text += certificate.alt_names.empty() ? ", no alt names" : ", alt names";
  for (const std::string& name : certificate.alt_names) text += " " + Printable(name);
  return text;
}

const testing::NameCertificate& CertificateNamed(const std::string& name) {
  for (const testing::NameCertificate& certificate : testing::NameCertificates()) {
    if (certificate.name == name) return certificate;
  }
  throw std::logic_error("no certificate " + name);
}

void ExpectVerdict(const Verdict& verdict, bool accepted) {
  EXPECT_EQ(verdict.accepted, accepted) << (verdict.accepted ? "accepted" : "refused: " + verdict.failure);
  if (!verdict.accepted) {
    EXPECT_EQ(verdict.body_bytes_received, 0u) << "the body went to a server that failed the check";
  }
}

TEST(CertificateTrust, JudgesTheHostNameByTheRule) {
  for (const testing::NameCase& c : testing::NameCases()) {
    const testing::NameCertificate& certificate = CertificateNamed(c.certificate);
    SCOPED_TRACE(c.what + ": host \"" + c.host + "\", " + Describe(certificate));
    const bool trailing_dot_in_certificate = std::any_of(certificate.alt_names.begin(), certificate.alt_names.end(),
                                                         [](const std::string& name) { return name.ends_with('.'); });
    const bool trailing_dot_differs = c.host.ends_with('.') != trailing_dot_in_certificate;
    const bool accepted =
        c.accepted && !(trailing_dot_differs && ThisPlatform().refuses_a_name_whose_trailing_dot_differs);
    const Verdict verdict = Exchange(c.certificate, c.host, /*trust_test_ca=*/true, /*accept_invalid=*/false);
    ExpectVerdict(verdict, accepted);
    if (!verdict.accepted && !c.accepted) {
      EXPECT_NE(verdict.failure.find("SOAPAction:LoginRequest"), std::string::npos) << verdict.failure;
    }
  }
}

TEST(CertificateTrust, TheWaiverForgivesEveryHostName) {
  for (const testing::NameCase& c : testing::NameCases()) {
    SCOPED_TRACE(c.what + ": host \"" + c.host + "\", certificate " + c.certificate);
    ExpectVerdict(Exchange(c.certificate, c.host, /*trust_test_ca=*/true, /*accept_invalid=*/true), true);
  }
}

TEST(CertificateTrust, JudgesTheChainDatesAndUsage) {
  struct Case {
    std::string certificate;
    bool trust_test_ca;
    bool accept_invalid;
    bool accepted;
  } cases[] = {
      {"server", true, false, true},
      {"server", false, false, false},
      {"server", false, true, true},
      // The leaf alone: its issuer must come from the trusted authorities, else it is unknown.
      {"leaf-only", true, false, true},
      {"leaf-only", false, false, false},
      {"leaf-only", false, true, true},
      {"intermediate", true, false, true},
      {"intermediate", false, false, false},
      {"intermediate-missing", true, false, false},
      {"intermediate-missing", true, true, true},
      {"expired", true, false, false},
      {"expired", true, true, true},
      {"wronghost", true, false, false},
      {"wronghost", true, true, true},
      {"selfsigned", true, false, false},
      {"selfsigned", true, true, true},
      {"wrongusage", true, false, false},
      {"wrongusage", true, true, false},  // key usage is never waived
      // A valid signature whose number DER writes shorter (about one certificate in 128).
      {"short-signature", true, false, ThisPlatform().verifies_a_short_ecdsa_signature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.certificate + (c.trust_test_ca ? ", CA trusted" : ", CA unknown") +
                 (c.accept_invalid ? ", with the waiver" : ", checked"));
    ExpectVerdict(Exchange(c.certificate, "127.0.0.1", c.trust_test_ca, c.accept_invalid), c.accepted);
  }
}

}  // namespace
}  // namespace dazizud::transport_test
