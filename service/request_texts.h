// The request texts of the integrator's four SOAP operations: a SOAP 1.1 envelope with the
// WCF diagnostics header, the operation element and its REQUEST_HEADER block, each line with
// its own fixed indent, every line (the last included) ended by CR LF. Every value is
// XML-escaped before it is put in, so a password with "&" or "<" arrives as itself.
#pragma once

#include <string>

#include <string_view>

#include "base/clock.h"
#include "base/errors.h"

namespace dazizud {

// A value that no request can carry: it holds a character XML 1.0 cannot hold (U+0001..U+001F
// other than tab, line feed and carriage return; U+FFFE, U+FFFF).
class RequestValueError : public Error {
 public:
  using Error::Error;
};

// Raises RequestValueError, a Turkish text that names where the value comes from (e.g.
// `Velmora.ini dosyasındaki "pass"`) and the character's code, never the value itself (it may
// be a password). The send run asks it of every settings value before anything is sent; the
// request texts below ask it of every value they put in, so no request that is not
// well-formed can ever be built.
void CheckRequestValue(std::string_view where, std::string_view value);

// The SOAP actions, which are the bare operation names.
inline constexpr char kLoginAction[] = "LoginRequest";
inline constexpr char kCheckUserAction[] = "CheckUserRequest";
inline constexpr char kSendInvoiceAction[] = "SendInvoiceRequest";
inline constexpr char kGetInvoiceAction[] = "GetInvoiceRequest";

// The ACTION_DATE stamp: local time with milliseconds and the zone's offset, "Z" at offset
// zero: 2021-03-10T14:05:09.007+03:00, 2021-03-10T11:05:09.007Z, 2021-03-10T07:35:09.007-03:30.
// Seconds of an offset that is not whole minutes are dropped.
std::string ActionDate(const LocalTime& now);

// The local calendar day, "yyyy-mm-dd".
std::string SearchDay(const LocalTime& now);

std::string LoginRequestText(const std::string& transaction_id, const std::string& action_date,
                             const std::string& user_name, const std::string& password);

std::string CheckUserRequestText(const std::string& session_id, const std::string& uuid, const std::string& action_date,
                                 const std::string& product_domain, const std::string& receiver_tax_number);

struct SubmissionFields {
  std::string session_id;
  std::string uuid;
  std::string action_date;
  std::string product_domain;
  std::string receiver_tax_number;
  std::string receiver_alias;  // the full alias as the lookup gave it, or empty
  std::string sender_tax_number;
  std::string sender_alias;  // without "urn:mail:", which the request adds
};

// The submission's text up to and including the open CONTENT tag, and from the close CONTENT
// tag to the end: between them stand the document's bytes as Base64 with CR LF every 76
// characters (text/base64.h). The run sends it made piece by piece while it leaves
// (service/submission_body.h).
std::string SubmissionHead(const SubmissionFields& fields);
std::string SubmissionTail();

// The whole submission text at once, the document encoded straight into the one result
// string (about 1.37 times the document): the reference the streamed body is held to. Raises
// FileOpenError or InOutError (service/document_base64.h) when the document cannot be read.
std::string SendInvoiceRequestText(const SubmissionFields& fields, const std::string& document_path);

// login_result is the session id, or the whole login answer when it held none; search_day
// is SearchDay of the run's clock, written with the fixed offset "+03:00" of Turkey time.
std::string GetInvoiceRequestText(const std::string& login_result, const std::string& transaction_id,
                                  const std::string& action_date, const std::string& search_day,
                                  const std::string& invoice_number);

// The same with a search window of several days, first_day 00:00:00 to last_day 23:59:59
// (both "yyyy-mm-dd"): the look-up of an invoice submitted on an earlier day.
std::string GetInvoiceRequestText(const std::string& login_result, const std::string& transaction_id,
                                  const std::string& action_date, const std::string& first_day,
                                  const std::string& last_day, const std::string& invoice_number);

}  // namespace dazizud
