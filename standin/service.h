// The integrator's four operations and the HTTP-level judgement of a request, without any
// networking: the server hands a parsed request in and writes the answer out.
// Thread-safe: sessions and accepted invoices are guarded by one mutex.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/answers.h"
#include "standin/config.h"
#include "standin/invoice.h"

namespace dazizud::standin {

inline constexpr const char* kServicePath = "/DAzizudEDM/DAzizudEDM.svc";
inline constexpr const char* kXmlContentType = "text/xml; charset=utf-8";

struct HttpRequest {
  std::string method;
  std::string target;
  std::optional<std::string> content_type;
  std::optional<std::string> soap_action;  // header value as sent (quotes included)
  std::string body;
};

struct HttpAnswer {
  int status = 200;
  std::string reason = "OK";
  std::optional<std::string> content_type = kXmlContentType;  // nullopt: no header
  std::vector<std::pair<std::string, std::string>> extra_headers;
  std::string body;
};

// Operation name from a SOAPAction header value: surrounding quotes removed.
std::string ActionName(const std::string& soap_action);

class Service {
 public:
  // store_dir: where accepted invoices are kept ("" keeps them in memory only).
  // today: "yyyy-mm-dd" taken as the current date; "" uses the local calendar date.
  Service(Config config, std::string store_dir, std::string today);

  // Judges and answers one request. clock, when not empty, overrides today for this request.
  HttpAnswer Handle(const HttpRequest& request, const std::string& clock = {});

  // A fault answer with the given ERROR_CODE, echoing the request's CLIENT_TXN_ID if readable.
  HttpAnswer InjectedFault(const std::string& code, const HttpRequest& request) const;
  // A fault answer without any ERROR_CODE.
  static HttpAnswer FaultWithoutCode();

  // UUID -> invoice number of every accepted invoice.
  std::map<std::string, std::string> Accepted() const;

 private:
  struct Session {
    size_t account;
    std::chrono::steady_clock::time_point expires;
  };
  struct Stored {
    Invoice invoice;
    std::string accepted_on;  // yyyy-mm-dd
    std::string cdate;        // acceptance time, yyyy-mm-ddThh:mm:ss.fff
    std::string trxid;
    std::string account_user;
  };
  struct Call;  // one parsed SOAP call (defined in the .cpp)

  HttpAnswer Login(const Call& call);
  HttpAnswer CheckUser(const Call& call);
  HttpAnswer SendInvoice(const Call& call, const std::string& today);
  HttpAnswer GetInvoice(const Call& call);
  const Account* SessionAccount(const std::string& session_id);  // caller holds mutex_
  std::string Today(const std::string& clock) const;
  void Store(const Stored& stored, const std::string& document) const;

  Config config_;
  std::string store_dir_;
  std::string today_;
  mutable std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  std::vector<Stored> invoices_;              // in acceptance order
  std::map<std::string, size_t> by_uuid_;     // upper-case UUID -> index
  std::map<std::string, std::string> pdfs_;   // upper-case UUID -> rendered PDF
  long long next_trxid_ = 16495098;
};

}  // namespace dazizud::standin
