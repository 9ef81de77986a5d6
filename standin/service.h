// The integrator's four operations and the HTTP-level judgement of a request, without any
// networking: the server hands a parsed request in and writes the answer out.
// Thread-safe: sessions and accepted invoices are guarded by one mutex.
#pragma once

#include <chrono>
#include <cstdint>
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
  std::string fault_code;  // ERROR_CODE of a RequestFault answer, "" for any other answer
};

// What fault injection changes in how the service judges one request.
struct Conditions {
  std::string clock;  // "yyyy-mm-dd" taken as today for this request; "" for the usual day
  // GetInvoiceRequest does not find an invoice accepted less than this long ago.
  std::chrono::seconds pdf_ready_after{0};
  int acceptance_day_offset = 0;  // SendInvoiceRequest dates the acceptance so many days later
  bool other_invoice = false;     // GetInvoiceRequest names a fresh UUID for the invoice it found
  bool not_pdf = false;           // GetInvoiceRequest sends bytes that are no PDF as the content
  // GetInvoiceRequest pads the PDF with a comment after its end to at least this many bytes
  // (a PDF with large embedded images, for measuring how a client takes it in).
  std::uint64_t pdf_size = 0;
};

// Operation name from a SOAPAction header value: surrounding quotes removed.
std::string ActionName(const std::string& soap_action);

class Service {
 public:
  // store_dir: where accepted invoices are kept ("" keeps them in memory only), and where
  // every submission that arrives is counted (submissions.tsv, see RecordSubmission).
  // today: "yyyy-mm-dd" taken as the current date; "" uses the local calendar date.
  Service(Config config, std::string store_dir, std::string today);

  // Judges and answers one request. A SendInvoiceRequest is recorded in submissions.tsv
  // before this returns, so it is on disk before any answer byte leaves.
  HttpAnswer Handle(const HttpRequest& request, const Conditions& conditions = {});

  // Records a SendInvoiceRequest that fault injection kept from Handle: answered by an
  // injected fault (answer given) or dropped unprocessed (answer null). Appends the line
  // "<UUID>\t<ID>\t<outcome>\n" to submissions.tsv; UUID and ID are read from the submitted
  // document when it can be read, "-" otherwise. Outcomes: "accepted", "refused:<ERROR_CODE>",
  // "refused" (an answer without ERROR_CODE), "unprocessed".
  void RecordSubmission(const HttpRequest& request, const HttpAnswer* answer);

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
    std::chrono::steady_clock::time_point accepted_at;
  };
  struct Call;  // one parsed SOAP call (defined in the .cpp)
  struct SubmittedIds {  // what a submission says it is, "-" when unreadable
    std::string uuid = "-", id = "-";
  };

  HttpAnswer Dispatch(const HttpRequest& request, const Conditions& conditions, SubmittedIds* submitted);
  HttpAnswer Login(const Call& call);
  HttpAnswer CheckUser(const Call& call);
  HttpAnswer SendInvoice(const Call& call, const std::string& today, SubmittedIds* submitted);
  HttpAnswer GetInvoice(const Call& call, const Conditions& conditions);
  void AppendSubmission(const SubmittedIds& submitted, const std::string& outcome);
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
