// The stand-in integrator as a child process for tests: started on an ephemeral loopback
// port with a private certificate authority, stopped (SIGTERM) when the object goes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dazizud::testing {

// Account and receivers every stand-in started by the tests knows (see DefaultStandinConfig).
inline constexpr const char* kUser = "demo";
inline constexpr const char* kPassword = "demo-pass";
inline constexpr const char* kSenderTaxNumber = "1234567803";
inline constexpr const char* kSenderAlias = "defaultgb@demo.example";
inline constexpr const char* kReceiverTaxNumber = "1288331521";  // GB entry, then PK entry
inline constexpr const char* kReceiverPkAlias = "urn:mail:defaultpk@aaa.example";
inline constexpr const char* kReceiverGbAlias = "urn:mail:defaultgb@aaa.example";
inline constexpr const char* kUnknownTaxNumber = "9999999999";

// A private CA made once per test process (in a temporary folder) with certificates signed
// by it: "server" (127.0.0.1 and localhost), "expired", "wronghost" (another name only),
// "wrongusage" (key usage that does not allow a TLS server); plus "selfsigned", its own issuer;
// the chain shapes "leaf-only" (served without its CA), "intermediate" (under an intermediate
// CA, served with it) and "intermediate-missing" (served without it); "short-signature" (its
// ECDSA signature has a number shorter than 32 bytes, which every other one avoids: see
// test_ca.cpp); and the certificates of the name cases (tests/support/certificate_cases.h).
class TestCa {
 public:
  static const TestCa& Get();
  std::string CaFile() const;                          // PEM of the authority
  std::string CertFile(const std::string& name) const;  // PEM certificate (chain)
  std::string KeyFile(const std::string& name) const;   // PEM private key
  std::string Folder() const;
};

struct StandinOptions {
  bool tls = true;
  std::string certificate = "server";  // a TestCa name
  std::string config_text;             // empty: DefaultStandinConfig()
  std::string today;                   // "yyyy-mm-dd" fixes the stand-in's clock; empty: real date
};

struct LoggedRequest {
  std::string raw;      // request line, headers and body exactly as they arrived
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  int connection = 0;  // serial number of the connection it came on
};

// One SendInvoiceRequest as the stand-in counted it on arrival.
struct Submission {
  std::string uuid;     // as written in the document; "-" when it could not be read
  std::string id;       // invoice number; "-" when it could not be read
  std::string outcome;  // "accepted", "refused:<ERROR_CODE>", "refused" or "unprocessed"
};

std::string DefaultStandinConfig();

class StandinProcess {
 public:
  explicit StandinProcess(StandinOptions options = {});
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // Sends SIGTERM and waits; returns the exit status (0 after a clean stop). The destructor
  // does the same when Stop was not called.
  int Stop();

  int Port() const;
  // https://127.0.0.1:<port>/DAzizudEDM/DAzizudEDM.svc (http:// without TLS)
  std::string Endpoint() const;

  // Fault injection for one operation ("LoginRequest", ...), effective for the next requests
  // until cleared. spec is the stand-in's fault text, e.g. "status=404 Not Found",
  // "stall", "delay=200", "content-type=text/html", "content-type=none", "invalid-utf8",
  // "truncate", "reset", "oversize=300000000", "header-padding=204800", "fault=10005", "fault-no-code",
  // "close-before-answer" (not processed), "accept-then-close", "stall=30", "trickle=2", "trickle-body=2",
  // "pdf-ready-after=3600" (on GetInvoiceRequest).
  // Items combine with '|' ("delay=200|fault=10005"); "|once" limits the rule to the next
  // request; operation "*" matches every request. Replaces the operation's earlier rule.
  // Full grammar: standin/fault_rules.h.
  void SetFault(const std::string& operation, const std::string& spec);
  void ClearFaults();

  std::vector<LoggedRequest> Requests() const;
  int ConnectionsAccepted() const;  // TCP connections (TLS handshakes) so far
  // Invoices accepted so far: UUID -> invoice number (ID).
  std::map<std::string, std::string> AcceptedInvoices() const;
  // Folder where the stand-in keeps each accepted document as <UUID>.xml.
  std::string StoreFolder() const;
  // Every SendInvoiceRequest that arrived, accepted or not, in arrival order.
  std::vector<Submission> Submissions() const;
  // How many of them carried this UUID (letter case ignored).
  int SubmissionsOf(const std::string& uuid) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dazizud::testing
