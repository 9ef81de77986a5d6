/*
 * Answers SOAP 1.1 requests for four operations (login, user lookup, invoice submission and
 * invoice retrieval) against the accounts and registered users in a Config, keeping sessions,
 * accepted invoices and rendered PDFs in memory. Handle runs Dispatch, which checks path, method,
 * content type, XML and envelope shape in that order before routing to one operation handler, then
 * appends each submission's outcome to submissions.tsv. Sessions, stored invoices, the UUID index,
 * the PDF cache and the file appends are shared between concurrent callers and guarded by mutex_.
 * Per-request Conditions shift the acceptance date, delay PDF availability and alter the returned
 * PDF, while InjectedFault and FaultWithoutCode build refusals on demand.
 */
#include "standin/service.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include "standin/base64.h"
#include "standin/invoice_pdf.h"
#include "standin/xml_tree.h"

namespace dazizud::standin {
namespace {

constexpr const char* kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kTempuri = "http://tempuri.org/";

// Business fault codes: the integrator's published ones where they exist, our own (111xx)
// for refusals it documents no code for.
const RequestFaultText kBadCredentials{"2005", "Kullanıcı Bulunamadı!", "Kullanıcı veya Şifre hatalı!"};
const RequestFaultText kNoSession{"10011", "Aktif Session bulunamadi", "Aktif Session bulunamadi"};
const RequestFaultText kNoHeader{
    "10003",
    "Servis isteği yerine getirilemedi, servis isteği gönderilirken REQUEST_HEADER verilmeli veya referans edilmelidir",
    "Servis isteği yerine getirilemedi, servis isteği gönderilirken REQUEST_HEADER verilmeli veya referans edilmelidir"};
const RequestFaultText kBadWindow{"11014",
                                  "Sorgulamada belge tarihi aralığı, belge numarası veya belge ETTN kriterlerinden biri "
                                  "verilmelidir",
                                  "Belge tarih aralığı yyyy-aa-gg biçiminde verilmelidir"};
constexpr const char* kMissingElementCode = "11100";
constexpr const char* kBadContentCode = "11101";
constexpr const char* kBadDocumentCode = "11102";
constexpr const char* kDuplicateCode = "11103";
constexpr const char* kBadAliasCode = "11104";
constexpr const char* kNotFoundCode = "11105";

// Texts used when a test injects a fault by code alone.
const std::map<std::string, RequestFaultText>& KnownFaults() {
  // A function-local static is built once, on first use, and the language makes that first
  // construction thread-safe, so concurrent InjectedFault calls share one map.
  static const std::map<std::string, RequestFaultText> known = {
      {"2005", kBadCredentials},
      {"10011", kNoSession},
      {"10003", kNoHeader},
      {"10005",
       {"10005", "Servis isteği yerine getirilemedi (ACTION_DATE güncel zaman bilgisine sahip olmalı)",
        "Servis isteği yerine getirilemedi (ACTION_DATE güncel zaman bilgisine sahip olmalı)"}},
      {"11007", {"11007", "Oturum sağlanamadı.", "Oturum sağlanamadı."}},
      {"11013", {"11013", "Erişimi engellendi!", "Erişimi engellendi!"}},
  };
  return known;
}

std::string Trim(const std::string& s) {
  // Strips spaces, tabs, CR and LF from both ends: "  ab \n" becomes "ab". An empty or
  // all-whitespace string gives an empty result.
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // A prefix longer than the text never matches. Used for the content type, so "TEXT/XML;
  // charset=utf-8" passes the "text/xml" check.
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

// The "yyyy-mm-dd" day so many days after day (civil-from-days arithmetic on the proleptic
// Gregorian calendar).
std::string DaysLater(const std::string& day, int days) {
  // A zero offset, or a string that is not exactly ten characters, is returned unchanged. Traced
  // example: "2024-02-28" plus 2 gives era 5, day-of-era 8764, then 8766, which converts back to
  // month index 0, so March 1 and "2024-03-01", with the leap day counted.
  if (days == 0 || day.size() != 10) return day;
  int y = std::stoi(day.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(day.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(day.substr(8, 2)));
  // January and February count as months 11 and 12 of the previous year, so the leap day falls at
  // the end of the shifted year and the day-of-year formula needs no leap case.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 and adding it back leaves z as days since 0000-03-01. The offset is applied
  // in long so large shifts do not overflow the unsigned day counts.
  long z = static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468 + days;
  z += 719468;
  const long era2 = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe2 = static_cast<unsigned>(z - era2 * 146097);
  const unsigned yoe2 = (doe2 - doe2 / 1460 + doe2 / 36524 - doe2 / 146096) / 365;
  const unsigned doy2 = doe2 - (365 * yoe2 + yoe2 / 4 - yoe2 / 100);
  const unsigned mp = (5 * doy2 + 2) / 153;
  const unsigned d2 = doy2 - (153 * mp + 2) / 5 + 1;
  const unsigned m2 = mp < 10 ? mp + 3 : mp - 9;
  const long y2 = static_cast<long>(yoe2) + era2 * 400 + (m2 <= 2);
  // Forty bytes leave room for a year wider than four digits, since %04ld only sets a minimum
  // width.
  char text[40];
  std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y2, m2, d2);
  return text;
}

bool IsDate(const std::string& s) {
  // Only the shape is checked, four digits, dash, two digits, dash, two digits, so month and day
  // ranges are not validated. The shape alone makes string comparison of two such dates agree with
  // calendar order.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// A random (version 4) GUID in the lower-case form the service writes.
std::string NewGuid() {
  // One engine per thread, seeded once from random_device, so concurrent callers never share
  // generator state and need no lock.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  const uint64_t high = engine(), low = engine();
  unsigned char b[16];
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
    b[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
  }
  // These two lines set the version nibble to 4 and the top two variant bits to 10, as RFC 4122
  // requires of a random UUID.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // 32 hex digits plus 4 dashes plus the terminating NUL make 37 bytes.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string LocalTimestamp(const char* format) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r is used rather than localtime because it writes into the caller's struct and so
  // can run on several threads at once.
  localtime_r(&seconds, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

HttpAnswer XmlAnswer(int status, std::string reason, std::string body) {
  HttpAnswer answer;
  answer.status = status;
  answer.reason = std::move(reason);
  answer.body = std::move(body);
  return answer;
}

HttpAnswer Fault(const RequestFaultText& fault, const std::string& client_txn_id) {
  // Setting fault_code is what lets SubmissionOutcome write "refused:<code>" instead of a bare
  // "refused".
  HttpAnswer answer = XmlAnswer(500, "Internal Server Error", RequestFaultEnvelope(fault, client_txn_id));
  answer.fault_code = fault.code;
  return answer;
}

std::string SubmissionOutcome(const HttpAnswer& answer) {
  // Any 200 counts as accepted. A fault with code "10011" gives "refused:10011", and an answer
  // without a code, such as a 415 or a Client fault, gives plain "refused".
  if (answer.status == 200) return "accepted";
  return answer.fault_code.empty() ? "refused" : "refused:" + answer.fault_code;
}

// A record field: tabs and line ends would break the line format.
std::string Field(const std::string& value) {
  // An empty value becomes "-" so each record keeps three non-empty tab-separated columns.
  if (value.empty()) return "-";
  std::string field = value;
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}

HttpAnswer ClientFault(const std::string& faultstring) {
  // Client faults carry no business code, so submissions refused this way are recorded as plain
  // "refused".
  return XmlAnswer(500, "Internal Server Error", PlainFaultEnvelope("s:Client", "", faultstring, "en-US"));
}

HttpAnswer ActionNotSupported(const std::string& action) {
  return XmlAnswer(500, "Internal Server Error",
                   PlainFaultEnvelope("a:ActionNotSupported",
                                      "xmlns:a=\"http://schemas.microsoft.com/ws/2005/05/addressing/none\"",
                                      "The message with Action '" + action +
                                          "' cannot be processed at the receiver, due to a ContractFilter mismatch "
                                          "at the EndpointDispatcher.",
                                      "en-US"));
}

HttpAnswer HtmlStatus(int status, const std::string& reason) {
  HttpAnswer answer;
  answer.status = status;
  answer.reason = reason;
  answer.content_type = "text/html";
  // The reason phrase is inserted into the HTML unescaped, so callers pass only the fixed phrases
  // used below.
  answer.body = "<html><body><h1>" + std::to_string(status) + " " + reason + "</h1></body></html>";
  return answer;
}

}  // namespace

// Per-request state handed from Dispatch to the operation handlers. operation and header point
// into the tree held by doc, so they are usable only while this Call lives.
struct Service::Call {
  XmlDoc doc;
  xmlNode* operation = nullptr;
  xmlNode* header = nullptr;
  std::string client_txn_id;
  std::string session_id;
};

std::string ActionName(const std::string& soap_action) {
  std::string name = Trim(soap_action);
  // A SOAPAction header such as "\"LoginRequest\"" is trimmed and loses one pair of enclosing
  // quotes, giving LoginRequest. A lone quote character is kept as it is.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

Service::Service(Config config, std::string store_dir, std::string today)
    : config_(std::move(config)), store_dir_(std::move(store_dir)), today_(std::move(today)) {}

std::string Service::Today(const std::string& clock) const {
  // Precedence is the per-request clock, then the date fixed at construction, then the real local
  // date.
  if (!clock.empty()) return clock;
  if (!today_.empty()) return today_;
  return LocalTimestamp("%Y-%m-%d");
}

HttpAnswer Service::Handle(const HttpRequest& request, const Conditions& conditions) {
  SubmittedIds submitted;
  HttpAnswer answer = Dispatch(request, conditions, &submitted);
  // Only submissions are recorded. submitted stays empty unless SendInvoice could read the
  // document, so unreadable or non-invoice submissions appear as "- -" with their outcome.
  if (request.soap_action && ActionName(*request.soap_action) == "SendInvoiceRequest")
    AppendSubmission(submitted, SubmissionOutcome(answer));
  return answer;
}

void Service::RecordSubmission(const HttpRequest& request, const HttpAnswer* answer) {
  SubmittedIds submitted;
  std::string error;
  // The request is parsed again here because no Call exists on this path. Any parse, decode or
  // read failure leaves the ids empty rather than failing.
  if (XmlDoc doc = ParseXml(request.body, &error)) {
    const xmlNode* operation = FirstElement(ChildElement(xmlDocGetRootElement(doc.get()), "Body", kSoapNs));
    const xmlNode* content = ChildElement(ChildElement(operation, "INVOICE"), "CONTENT");
    Invoice invoice;
    if (content != nullptr)
      if (const std::optional<std::string> document = Base64Decode(Text(content));
          document && !document->empty() && ReadInvoice(*document, &invoice, &error)) {
        submitted.uuid = invoice.uuid;
        submitted.id = invoice.id;
      }
  }
  // A null answer is recorded as "unprocessed", distinct from the accepted and refused outcomes
  // that Handle writes.
  AppendSubmission(submitted, answer == nullptr ? "unprocessed" : SubmissionOutcome(*answer));
}

void Service::AppendSubmission(const SubmittedIds& submitted, const std::string& outcome) {
  // With no store directory, nothing is written to disk at all.
  if (store_dir_.empty()) return;
  const std::string line = Field(submitted.uuid) + '\t' + Field(submitted.id) + '\t' + outcome + '\n';
  // The line is built before locking, and the append happens under mutex_ so lines from concurrent
  // requests are not interleaved.
  std::lock_guard lock(mutex_);
  std::ofstream(store_dir_ + "/submissions.tsv", std::ios::app | std::ios::binary) << line;
}

HttpAnswer Service::Dispatch(const HttpRequest& request, const Conditions& conditions, SubmittedIds* submitted) {
  // The query string is ignored, so the service path with "?wsdl" appended is still routed here.
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (path != kServicePath) return HtmlStatus(404, "Not Found");
  if (request.method != "POST") {
    HttpAnswer answer = HtmlStatus(405, "Method Not Allowed");
    answer.extra_headers.emplace_back("Allow", "POST");
    return answer;
  }
  const std::string content_type = request.content_type.value_or("");
  // The match ignores case, and parameters after the media type are accepted, such as
  // "text/xml;charset=utf-8".
  if (!StartsWithNoCase(content_type, "text/xml")) {
    // The hosting stack puts its explanation into the reason phrase.
    HttpAnswer answer;
    answer.status = 415;
    answer.reason = "Cannot process the message because the content type '" + content_type +
                    "' was not the expected type 'text/xml; charset=utf-8'.";
    // 415 and 400 are sent without a content type or body, and the 415 explanation travels only in
    // the reason phrase.
    answer.content_type.reset();
    return answer;
  }

  Call call;
  std::string error;
  call.doc = ParseXml(request.body, &error);
  if (!call.doc) {
    HttpAnswer answer;
    answer.status = 400;
    answer.reason = "Bad Request";
    answer.content_type.reset();
    return answer;
  }
  const xmlNode* envelope = xmlDocGetRootElement(call.doc.get());
  const xmlNode* body = ChildElement(envelope, "Body", kSoapNs);
  // Both the root's local name and its namespace must match, so a SOAP 1.2 envelope fails here
  // with a Client fault.
  if (LocalName(envelope) != "Envelope" || NamespaceOf(envelope) != kSoapNs || body == nullptr)
    return ClientFault("The message is not a SOAP 1.1 envelope with a Body.");

  const std::string action = request.soap_action ? ActionName(*request.soap_action) : std::string();
  // An absent SOAPAction header yields an empty action and so an ActionNotSupported fault with an
  // empty name.
  if (action != "LoginRequest" && action != "CheckUserRequest" && action != "SendInvoiceRequest" &&
      action != "GetInvoiceRequest")
    return ActionNotSupported(action);

  call.operation = FirstElement(body);
  // The body's first element must carry the same name as the action, so SOAPAction LoginRequest
  // requires a LoginRequest element in the tempuri namespace.
  if (call.operation == nullptr || LocalName(call.operation) != action || NamespaceOf(call.operation) != kTempuri)
    return ClientFault("OperationFormatter encountered an invalid Message body. Expected to find an element with name '" +
                       action + "' and namespace 'http://tempuri.org/'. Found '" + LocalName(call.operation) +
                       "' in namespace '" + NamespaceOf(call.operation) + "'.");

  call.header = ChildElement(call.operation, "REQUEST_HEADER");
  // The client transaction id lives inside the header, so this fault necessarily goes out with an
  // empty one.
  if (call.header == nullptr) return Fault(kNoHeader, "");
  call.client_txn_id = Trim(PathText(call.header, {"CLIENT_TXN_ID"}));
  call.session_id = Trim(PathText(call.header, {"SESSION_ID"}));

  if (action == "LoginRequest") return Login(call);
  if (action == "CheckUserRequest") return CheckUser(call);
  if (action == "SendInvoiceRequest")
    return SendInvoice(call, DaysLater(Today(conditions.clock), conditions.acceptance_day_offset), submitted);
  return GetInvoice(call, conditions);
}

HttpAnswer Service::InjectedFault(const std::string& code, const HttpRequest& request) const {
  std::string client_txn_id;
  std::string error;
  // Parsing here is best-effort, used only to echo CLIENT_TXN_ID; a body that does not parse still
  // gets the fault with an empty id.
  if (XmlDoc doc = ParseXml(request.body, &error)) {
    const xmlNode* operation = FirstElement(ChildElement(xmlDocGetRootElement(doc.get()), "Body"));
    client_txn_id = Trim(PathText(operation, {"REQUEST_HEADER", "CLIENT_TXN_ID"}));
  }
  const auto& known = KnownFaults();
  const auto it = known.find(code);
  const RequestFaultText text =
      it != known.end() ? it->second : RequestFaultText{code, "Test hatası " + code, "Test hatası " + code + " (sınama)"};
  return Fault(text, client_txn_id);
}

HttpAnswer Service::FaultWithoutCode() {
  // Carries no business code, so fault_code stays empty and a submission answered this way is
  // recorded as plain "refused".
  return XmlAnswer(500, "Internal Server Error",
                   PlainFaultEnvelope("s:Server", "", "Sunucu hatası: istek işlenemedi.", "tr-TR"));
}

std::map<std::string, std::string> Service::Accepted() const {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::string> accepted;
  // Keys use the UUID as submitted; duplicates were already refused case-insensitively, so each
  // accepted invoice gives one entry.
  for (const Stored& s : invoices_) accepted[s.invoice.uuid] = s.invoice.id;
  return accepted;
}

// Callers must hold mutex_, since this reads and may erase sessions_. An expired session is erased
// on lookup, so later calls with that id also return null.
const Account* Service::SessionAccount(const std::string& session_id) {
  const auto it = sessions_.find(session_id);
  if (it == sessions_.end()) return nullptr;
  if (std::chrono::steady_clock::now() >= it->second.expires) {
    sessions_.erase(it);
    return nullptr;
  }
  // Sessions store an index into config_.accounts, and the returned pointer is into that vector.
  return &config_.accounts[it->second.account];
}

HttpAnswer Service::Login(const Call& call) {
  const std::string user = Text(ChildElement(call.operation, "USER_NAME"));
  const std::string password = Text(ChildElement(call.operation, "PASSWORD"));
  // The first account whose user and password both match exactly wins; no match falls through to
  // fault 2005.
  for (size_t i = 0; i < config_.accounts.size(); ++i) {
    const Account& account = config_.accounts[i];
    if (account.user != user || account.password != password) continue;
    const std::string session = NewGuid();
    {
      std::lock_guard lock(mutex_);
      // Each successful login creates a new session, leaving earlier ones valid until their own
      // expiry.
      sessions_[session] = {i, std::chrono::steady_clock::now() + std::chrono::seconds(config_.session_lifetime_seconds)};
    }
    return XmlAnswer(200, "OK",
                     SuccessEnvelope("<LoginResponse xmlns=\"http://tempuri.org/\"><SESSION_ID xmlns=\"\">" + session +
                                     "</SESSION_ID></LoginResponse>"));
  }
  return Fault(kBadCredentials, call.client_txn_id);
}

HttpAnswer Service::CheckUser(const Call& call) {
  {
    std::lock_guard lock(mutex_);
    // The session is checked before the request content, so an invalid session gives 10011 even
    // when IDENTIFIER is missing.
    if (SessionAccount(call.session_id) == nullptr) return Fault(kNoSession, call.client_txn_id);
  }
  const xmlNode* user = ChildElement(call.operation, "USER");
  const xmlNode* identifier_element = ChildElement(user, "IDENTIFIER");
  if (identifier_element == nullptr)
    return Fault({kMissingElementCode, "Servis isteği yerine getirilemedi (USER/IDENTIFIER verilmeli)",
                  "CheckUserRequest içinde USER/IDENTIFIER bulunamadı."},
                 call.client_txn_id);
  const std::string identifier = Trim(Text(identifier_element));
  std::string entries;
  // Every registered user with that identifier adds one USER entry, so an identifier registered
  // under two aliases returns two entries.
  for (const RegisteredUser& u : config_.users) {
    if (u.identifier != identifier) continue;
    entries += "<USER xmlns=\"\"><IDENTIFIER>" + Escape(u.identifier) + "</IDENTIFIER><ALIAS>" + Escape(u.alias) +
               "</ALIAS><TITLE>" + Escape(u.title) + "</TITLE><TYPE>" + Escape(u.type) + "</TYPE><REGISTER_TIME>" +
               Escape(u.register_time) + "</REGISTER_TIME><UNIT>" + Escape(u.unit) + "</UNIT><ALIAS_CREATION_TIME>" +
               Escape(u.alias_creation_time) + "</ALIAS_CREATION_TIME></USER>";
  }
  // An unknown identifier is not a fault: the answer is 200 with an empty CheckUserResponse.
  if (entries.empty()) return XmlAnswer(200, "OK", SuccessEnvelope("<CheckUserResponse xmlns=\"http://tempuri.org/\"/>"));
  return XmlAnswer(200, "OK",
                   SuccessEnvelope("<CheckUserResponse xmlns=\"http://tempuri.org/\">" + entries + "</CheckUserResponse>"));
}

HttpAnswer Service::SendInvoice(const Call& call, const std::string& today, SubmittedIds* submitted) {
  // The document is read before any refusal, so a refused submission is still counted under
  // its UUID; the refusals keep their order below.
  const xmlNode* invoice_element = ChildElement(call.operation, "INVOICE");
  const xmlNode* content = ChildElement(invoice_element, "CONTENT");
  // An absent CONTENT gives nullopt without decoding. A decode failure also gives nullopt, and
  // readable is then false.
  const std::optional<std::string> document = content == nullptr ? std::nullopt : Base64Decode(Text(content));
  Stored stored;
  std::string read_error;
  const bool readable = document && !document->empty() && ReadInvoice(*document, &stored.invoice, &read_error);
  if (readable) {
    submitted->uuid = stored.invoice.uuid;
    submitted->id = stored.invoice.id;
  }

  std::string account_user;
  {
    std::lock_guard lock(mutex_);
    const Account* account = SessionAccount(call.session_id);
    // The session check comes first, so with an expired session even a malformed submission is
    // refused with 10011, yet its ids have already been noted for the record.
    if (account == nullptr) return Fault(kNoSession, call.client_txn_id);
    account_user = account->user;
  }
  if (content == nullptr)
    return Fault({kMissingElementCode, "Servis isteği yerine getirilemedi (INVOICE/CONTENT verilmeli)",
                  "SendInvoiceRequest içinde INVOICE/CONTENT bulunamadı."},
                 call.client_txn_id);

  // Receiver alias, when given, must be one registered for the receiver's tax number.
  const xmlNode* receiver = ChildElement(call.operation, "RECEIVER");
  const std::string receiver_vkn = Trim(Attribute(receiver, "vkn"));
  const std::string alias = Trim(Attribute(receiver, "alias"));
  if (!alias.empty()) {
    bool registered = false;
    // The alias counts only when it is registered under the receiver's vkn attribute; a matching
    // alias under another identifier is refused.
    for (const RegisteredUser& u : config_.users) registered |= u.identifier == receiver_vkn && u.alias == alias;
    if (!registered) return Fault({kBadAliasCode, "Gecersiz alias", "Gecersiz alias"}, call.client_txn_id);
  }

  // An empty decoded document is treated like undecodable Base64 (11101), not like an unreadable
  // invoice (11102).
  if (!document || document->empty())
    return Fault({kBadContentCode, "Fatura içeriği çözülemedi", "CONTENT alanı geçerli bir Base64 metni değil."},
                 call.client_txn_id);
  if (!readable)
    return Fault({kBadDocumentCode, "Geçersiz fatura belgesi",
                  "Gönderilen belge UBL-TR faturası olarak okunamadı: " + read_error},
                 call.client_txn_id);
  stored.accepted_on = today;
  // The date part follows the test-controlled acceptance day while the time part is the real local
  // time, such as "2024-03-01T14:05:09.000".
  stored.cdate = today + LocalTimestamp("T%H:%M:%S.000");
  stored.account_user = account_user;

  // The lock is held from the duplicate check through push_back, so two concurrent submissions of
  // one UUID cannot both be accepted.
  std::lock_guard lock(mutex_);
  // UUIDs are compared upper-cased, so the same UUID resent in lower case is refused as a
  // duplicate.
  const std::string key = Upper(stored.invoice.uuid);
  if (by_uuid_.count(key) != 0)
    return Fault({kDuplicateCode, "Bu ETTN ile daha önce fatura gönderilmiş",
                  stored.invoice.uuid + " ETTN numaralı fatura daha önce gönderilmiş."},
                 call.client_txn_id);
  // TRXIDs are handed out only on acceptance, so refused submissions consume none.
  stored.trxid = std::to_string(next_trxid_++);
  stored.accepted_at = std::chrono::steady_clock::now();
  Store(stored, *document);
  // size() before push_back is the index the new entry will take.
  by_uuid_[key] = invoices_.size();
  invoices_.push_back(stored);
  const Invoice& inv = stored.invoice;
  // A submission is always answered with the in-progress status; the succeeded status is reported
  // only by GetInvoice.
  return XmlAnswer(
      200, "OK",
      SuccessEnvelope("<SendInvoiceResponse xmlns=\"http://tempuri.org/\"><REQUEST_RETURN xmlns=\"\"><INTL_TXN_ID>" +
                      stored.trxid + "</INTL_TXN_ID><CLIENT_TXN_ID>" + Escape(call.client_txn_id) +
                      "</CLIENT_TXN_ID><RETURN_CODE>0</RETURN_CODE></REQUEST_RETURN><INVOICE TRXID=\"" + stored.trxid +
                      "\" UUID=\"" + Escape(inv.uuid) + "\" ID=\"" + Escape(inv.id) +
                      "\" xmlns=\"\"><HEADER><STATUS>PACKAGE - PROCESSING</STATUS><STATUS_DESCRIPTION>PROCESSING"
                      "</STATUS_DESCRIPTION><INTERNETSALES>false</INTERNETSALES><EARCHIVE>false</EARCHIVE>"
                      "<EARCHIVE_REPORT_SENDDATE>0001-01-01</EARCHIVE_REPORT_SENDDATE>"
                      "<CANCEL_EARCHIVE_REPORT_SENDDATE>0001-01-01</CANCEL_EARCHIVE_REPORT_SENDDATE></HEADER>"
                      "</INVOICE></SendInvoiceResponse>"));
}

HttpAnswer Service::GetInvoice(const Call& call, const Conditions& conditions) {
  const std::chrono::seconds pdf_ready_after = conditions.pdf_ready_after;
  const xmlNode* key = ChildElement(call.operation, "INVOICE_SEARCH_KEY");
  const xmlNode* id_element = ChildElement(key, "ID");
  {
    std::lock_guard lock(mutex_);
    // This early check orders a session fault ahead of the missing-ID fault; the account itself is
    // fetched again under the later lock.
    if (SessionAccount(call.session_id) == nullptr) return Fault(kNoSession, call.client_txn_id);
  }
  if (id_element == nullptr)
    return Fault({kMissingElementCode, "Servis isteği yerine getirilemedi (INVOICE_SEARCH_KEY/ID verilmeli)",
                  "GetInvoiceRequest içinde INVOICE_SEARCH_KEY/ID bulunamadı."},
                 call.client_txn_id);
  const std::string id = Trim(Text(id_element));
  // The window is judged by its calendar dates only: senders write a fixed +03:00 offset
  // whatever their zone, so comparing instants would fail near midnight elsewhere.
  const xmlNode* start_element = ChildElement(key, "CR_START_DATE");
  const xmlNode* end_element = ChildElement(key, "CR_END_DATE");
  // Only the first ten characters of each date are kept, so "2024-03-01T00:00:00+03:00" is
  // compared as "2024-03-01". An absent element places no bound on that side.
  const std::string start = Trim(Text(start_element)).substr(0, 10);
  const std::string end = Trim(Text(end_element)).substr(0, 10);
  if ((start_element != nullptr && !IsDate(start)) || (end_element != nullptr && !IsDate(end)))
    return Fault(kBadWindow, call.client_txn_id);

  Stored found;
  bool have = false;
  {
    std::lock_guard lock(mutex_);
    const Account* account = SessionAccount(call.session_id);
    if (account == nullptr) return Fault(kNoSession, call.client_txn_id);
    // An invoice whose PDF is not made yet is not found, as the integrator answers then.
    const auto ready_before = std::chrono::steady_clock::now() - pdf_ready_after;
    // The search runs newest first and stops at the first match, so among several invoices with
    // the same number the latest acceptance is returned.
    for (auto it = invoices_.rbegin(); it != invoices_.rend() && !have; ++it) {
      if (it->invoice.id != id || it->account_user != account->user) continue;
      // With pdf_ready_after at 5 seconds, an invoice accepted 3 seconds ago is skipped and the
      // request gets 11105.
      if (it->accepted_at > ready_before) continue;
      // accepted_on and the window bounds are all yyyy-mm-dd, so string comparison gives calendar
      // order and both bounds are inclusive.
      if (start_element != nullptr && it->accepted_on < start) continue;
      if (end_element != nullptr && it->accepted_on > end) continue;
      found = *it;
      have = true;
    }
  }
  if (!have)
    return Fault({kNotFoundCode, "Fatura bulunamadı", id + " numaralı fatura arama aralığında bulunamadı."},
                 call.client_txn_id);

  std::string pdf;
  {
    std::lock_guard lock(mutex_);
    // The cache is keyed by the upper-cased UUID, matching the key used for the duplicate check.
    if (auto it = pdfs_.find(Upper(found.invoice.uuid)); it != pdfs_.end()) pdf = it->second;
  }
  // Rendering runs without the lock held; only the cache lookup and store take mutex_.
  if (pdf.empty()) {
    std::string error;
    pdf = RenderInvoicePdf(found.invoice, &error);
    if (pdf.empty())
      return XmlAnswer(500, "Internal Server Error", PlainFaultEnvelope("s:Server", "", "PDF üretilemedi: " + error, "tr-TR"));
    std::lock_guard lock(mutex_);
    pdfs_[Upper(found.invoice.uuid)] = pdf;
  }
  // Only this local copy is replaced; the cached PDF stays intact for later requests.
  if (conditions.not_pdf) pdf = "Bu bir PDF dosyası değil.\n";
  // Padding reaches exactly pdf_size: a 1000-byte PDF with pdf_size 1500 gets "\n%" and then 498
  // 'x'. The padding follows a "%", which PDF syntax treats as a comment. A size of 1002 or less
  // leaves the PDF unchanged.
  if (pdf.size() + 2 < conditions.pdf_size) {
    pdf += "\n%";
    pdf.append(conditions.pdf_size - pdf.size(), 'x');
  }
  // The PDF of the invoice found, named as another invoice of the same number.
  if (conditions.other_invoice) found.invoice.uuid = NewGuid();
  const Invoice& inv = found.invoice;
  // Invoices without a payable currency are reported in TRY.
  const std::string currency = inv.payable_currency.empty() ? "TRY" : inv.payable_currency;
  std::string header = "<HEADER><SENDER>" + Escape(inv.supplier.tax_number) + "</SENDER><RECEIVER>" +
                       Escape(inv.customer.tax_number) + "</RECEIVER><SUPPLIER>" + Escape(inv.supplier.name) +
                       "</SUPPLIER><CUSTOMER>" + Escape(inv.customer.name) + "</CUSTOMER><ISSUE_DATE>" +
                       Escape(inv.issue_date) + "</ISSUE_DATE><PAYABLE_AMOUNT currencyID=\"" + Escape(currency) + "\">" +
                       Escape(inv.payable_amount) + "</PAYABLE_AMOUNT><FROM/><TO/><PROFILEID>" + Escape(inv.profile) +
                       "</PROFILEID><STATUS>SEND - SUCCEED</STATUS><STATUS_DESCRIPTION>SUCCEED</STATUS_DESCRIPTION>"
                       "<GIB_STATUS_CODE>-1</GIB_STATUS_CODE><GIB_STATUS_DESCRIPTION/><RESPONSE_CODE/>"
                       "<RESPONSE_DESCRIPTION/><FILENAME/><HASH/><CDATE>" +
                       found.cdate +
                       "</CDATE><INTERNETSALES>false</INTERNETSALES><EARCHIVE>false</EARCHIVE><EXPORT_GTB_REFNO/>"
                       "<EXPORT_GTB_GCB_TESCILNO/><INVOICE_TYPE>" +
                       Escape(inv.type_code) +
                       "</INVOICE_TYPE><INVOICE_SEND_TYPE>e-Fatura</INVOICE_SEND_TYPE>"
                       "<EARCHIVE_REPORT_SENDDATE>0001-01-01</EARCHIVE_REPORT_SENDDATE><EARCHIVE_REPORT_STATUS>  "
                       "</EARCHIVE_REPORT_STATUS><EARCHIVE_REPORT_STATUSDESC/><CANCEL_EARCHIVE_REPORT_SENDDATE>"
                       "0001-01-01</CANCEL_EARCHIVE_REPORT_SENDDATE><CANCEL_EARCHIVE_REPORT_STATUSDESC/>"
                       "<CANCEL_EARCHIVE_REPORT_STATUS>  </CANCEL_EARCHIVE_REPORT_STATUS></HEADER>";
  return XmlAnswer(200, "OK",
                   SuccessEnvelope("<GetInvoiceResponse xmlns=\"http://tempuri.org/\"><INVOICE TRXID=\"" + found.trxid +
                                   "\" UUID=\"" + Escape(inv.uuid) + "\" ID=\"" + Escape(inv.id) + "\" xmlns=\"\">" +
                                   header +
                                   "<CONTENT a:contentType=\"application/pdf\" "
                                   "xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">" +
                                   Base64Encode(pdf) + "</CONTENT></INVOICE></GetInvoiceResponse>"));
}

void Service::Store(const Stored& stored, const std::string& document) const {
  if (store_dir_.empty()) return;
  // The UUID names the file only when it is a plain token; anything else gets the TRXID.
  std::string name = stored.invoice.uuid;
  // Only letters, digits and dashes keep the UUID as the file name; a UUID containing "/" is
  // written as "trx-7.xml" for TRXID 7.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
      name = "trx-" + stored.trxid;
      break;
    }
  // The decoded document bytes are written as received, and a file of the same name is
  // overwritten.
  std::ofstream(store_dir_ + "/" + name + ".xml", std::ios::binary).write(document.data(),
                                                                          static_cast<std::streamsize>(document.size()));
  // Called from SendInvoice with mutex_ held, so appends to accepted.tsv from concurrent
  // acceptances do not interleave.
  std::ofstream(store_dir_ + "/accepted.tsv", std::ios::app)
      << stored.invoice.uuid << '\t' << stored.invoice.id << '\t' << stored.accepted_on << '\n';
}

}  // namespace dazizud::standin
