// The stand-in integrator driven over real HTTPS with libcurl, as a client would.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standin/base64.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {
namespace {

// Collects one exchange as the client saw it. head keeps the raw status line and header lines, CR
// LF included, which is why tests can search it for whole lines such as "Content-Type:
// text/html\r\n".
struct Reply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string head;  // status line and headers
  std::string body;
  int body_pieces = 0;  // how many times body bytes arrived
};

// curl write and header callback that appends each delivered block to the std::string behind
// target. It returns size * count because curl takes any other count as a failed write and aborts
// the transfer.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Body callback: counts each delivery before appending. This is how the trickle test tells an
// answer that came in many small pieces from one that came at once.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto* reply = static_cast<Reply*>(target);
  ++reply->body_pieces;
  return Append(data, size, count, &reply->body);
}

// Deleters for std::unique_ptr, so the easy handle and header lists are freed with curl's own
// functions on every exit path.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// One client with its own connection cache, so consecutive posts may reuse a connection.
class Client {
 public:
  // The easy handle lives as long as the Client and is reused by every Exchange, so curl may keep
  // the connection open between posts. The Client holds only a reference to standin, so it must
  // not outlive that process object.
  explicit Client(const StandinProcess& standin) : standin_(standin), curl_(curl_easy_init()) {}

  // Posts a SOAP call to the service endpoint with the headers a SOAP client sends. The action
  // goes in quotes, as the service's ActionName expects to strip them.
  Reply Post(const std::string& action, const std::string& body, long timeout_ms = 2000) {
    std::unique_ptr<curl_slist, ListFree> headers;
    // curl_slist_append takes the current list head and returns the new head, so ownership is
    // released into the call and taken back from its result.
    auto add = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
    add("SOAPAction: \"" + action + "\"");
    add("Content-Type: text/xml; charset=\"utf-8\"");
    // A header with nothing after the colon makes curl leave out its default. Removing Expect
    // stops curl from waiting for a 100 Continue before sending the body, and removing Accept
    // keeps the logged headers to those listed here.
    add("Expect:");
    add("Accept:");
    return Exchange(standin_.Endpoint(), "POST", headers.get(), body, timeout_ms);
  }

  // Performs one request with any method, URL and header list. Options persist on the reused
  // handle, so every option a later call depends on is set again each time.
  Reply Exchange(const std::string& url, const char* method, curl_slist* headers, const std::string& body,
                 long timeout_ms = 2000) {
    Reply reply;
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The test CA file lets curl verify the service's certificate over HTTPS; it has no effect on
    // the plain http endpoint.
    curl_easy_setopt(c, CURLOPT_CAINFO, TestCa::Get().CaFile().c_str());
    // The custom verb sets the request line, so GET and HEAD below can reuse the same handle as
    // POST.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // NOBODY is cleared explicitly, because a HEAD exchange earlier on this handle would otherwise
    // leave the next POST expecting no answer body.
    if (std::string(method) == "POST") {
      curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
      // curl does not copy POSTFIELDS here. body is a reference that stays alive until
      // curl_easy_perform returns, which is all this needs.
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
      // For HEAD, NOBODY tells curl not to wait for a body; without it the transfer would hang
      // until the timeout.
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(c, CURLOPT_NOBODY, std::string(method) == "HEAD" ? 1L : 0L);
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    // Body bytes go to AppendBody with the whole Reply, while header lines go straight into
    // reply.head.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.head);
    // The progress callback is installed only when someone waits for the upload to finish, as the
    // stall test does.
    if (on_sent) {
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    }
    reply.code = curl_easy_perform(c);
    // The status stays 0 when no answer arrived at all, as with close-before-answer; tests that
    // expect that skip the status check.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
  }

  // Called from Progress on curl's thread of this transfer, then cleared so it runs at most once
  // per assignment.
  std::function<void()> on_sent;  // called once the whole request body has gone out

 private:
  // curl reports progress repeatedly during a transfer. upload_total > 0 skips transfers with no
  // request body, and uploaded == upload_total marks the moment the last body byte went out.
  // Returning 0 lets the transfer go on.
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t upload_total, curl_off_t uploaded) {
    auto* client = static_cast<Client*>(self);
    if (upload_total > 0 && uploaded == upload_total && client->on_sent) {
      client->on_sent();
      client->on_sent = nullptr;
    }
    return 0;
  }

  const StandinProcess& standin_;
  std::unique_ptr<CURL, CurlFree> curl_;
};

// Builds a SOAP 1.1 envelope around one operation. The request header carries a fixed
// CLIENT_TXN_ID and ACTION_DATE and the given session. The children use xmlns="" so they sit in no
// namespace, while the operation element is in the tempuri namespace.
std::string Envelope(const std::string& operation, const std::string& session, const std::string& inner) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n<s:Body>\r\n<" + operation +
         " xmlns=\"http://tempuri.org/\">\r\n<REQUEST_HEADER xmlns=\"\"><SESSION_ID>" + session +
         "</SESSION_ID><CLIENT_TXN_ID>0F1E2D3C-0000-4000-8000-00000000ABCD</CLIENT_TXN_ID>"
         "<ACTION_DATE>2021-03-10T14:05:09.007+03:00</ACTION_DATE><COMPRESSED>N</COMPRESSED></REQUEST_HEADER>\r\n" +
         inner + "</" + operation + ">\r\n</s:Body>\r\n</s:Envelope>\r\n";
}

// A login carries the session "0", because there is no session yet.
std::string LoginBody(const std::string& user, const std::string& password) {
  return Envelope("LoginRequest", "0",
                  "<USER_NAME xmlns=\"\">" + user + "</USER_NAME><PASSWORD xmlns=\"\">" + password + "</PASSWORD>");
}

// Returns the text between the first open and the next close after it, or "" when open is absent.
// Example: Between("<a>x</a>", "<a>", "</a>") gives start 0 and end 4, so it returns substr(3, 1),
// which is "x". When close is missing, end is npos and substr returns the rest of the text.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end - start - open.size());
}

// Markers as the service writes them, with the empty namespace attribute, so searches do not match
// the request echo or elements in other namespaces.
constexpr const char* kSessionOpen = "<SESSION_ID xmlns=\"\">";
constexpr const char* kCodeMarker = "<ERROR_CODE xmlns=\"\">";
constexpr const char* kPdfOpen =
    "<CONTENT a:contentType=\"application/pdf\" xmlns:a=\"http://www.w3.org/2005/05/xmlmime\">";

// Logs in with the configured test account and returns the session, or "" when the answer holds no
// session, which tests use as a liveness check.
std::string LogIn(Client& client) {
  const Reply reply = client.Post("LoginRequest", LoginBody(kUser, kPassword));
  return Between(reply.body, kSessionOpen, "</SESSION_ID>");
}

// The space after IDENTIFIER shows that the service accepts whitespace between elements.
std::string CheckUserBody(const std::string& session, const std::string& tax_number) {
  return Envelope("CheckUserRequest", session, "<USER xmlns=\"\"><IDENTIFIER>" + tax_number + "</IDENTIFIER> </USER>");
}

// A small UBL-TR invoice of our own, with Turkish letters in names and items.
std::string InvoiceXml(const std::string& uuid, const std::string& id) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\" "
         "xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\" "
         "xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\r\n"
         "<cbc:UBLVersionID>2.1</cbc:UBLVersionID><cbc:ProfileID>TEMELFATURA</cbc:ProfileID>"
         "<cbc:UUID>" + uuid + "</cbc:UUID><cbc:ID>" + id + "</cbc:ID>"
         "<cbc:IssueDate>2021-03-10</cbc:IssueDate><cbc:InvoiceTypeCode>SATIS</cbc:InvoiceTypeCode>"
         "<cac:AccountingSupplierParty><cac:Party><cac:PartyIdentification><cbc:ID schemeID=\"VKN\">1234567803"
         "</cbc:ID></cac:PartyIdentification><cac:PartyName><cbc:Name>Demo Ticaret A.Ş.</cbc:Name></cac:PartyName>"
         "</cac:Party></cac:AccountingSupplierParty>"
         "<cac:AccountingCustomerParty><cac:Party><cac:PartyIdentification><cbc:ID schemeID=\"TCKN\">12345678901"
         "</cbc:ID></cac:PartyIdentification><cac:Person><cbc:FirstName>Gülşen</cbc:FirstName>"
         "<cbc:FamilyName>IŞIKÇI</cbc:FamilyName></cac:Person></cac:Party></cac:AccountingCustomerParty>"
         "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"TRY\">118.00</cbc:PayableAmount>"
         "</cac:LegalMonetaryTotal>"
         "<cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">2</cbc:InvoicedQuantity>"
         "<cbc:LineExtensionAmount currencyID=\"TRY\">100.00</cbc:LineExtensionAmount><cac:Item><cbc:Name>"
         "Çay bardağı, ığüşöç İĞÜŞÖÇ</cbc:Name></cac:Item><cac:Price><cbc:PriceAmount currencyID=\"TRY\">50.00"
         "</cbc:PriceAmount></cac:Price></cac:InvoiceLine>\r\n</Invoice>\r\n";
}

// Base64 broken into lines of 76 characters with CR LF, as senders write request content.
std::string Base64Lines(const std::string& bytes) {
  // Example: a 100-character encoding becomes a 76-character line and a 24-character line, each
  // ended by CR LF. The service has to drop these breaks before decoding.
  const std::string flat = standin::Base64Encode(bytes);
  std::string out;
  for (size_t i = 0; i < flat.size(); i += 76) out += flat.substr(i, 76) + "\r\n";
  return out;
}

// With the default empty alias, both the alias attribute and TO are empty. The refusal tests pass
// a foreign alias instead to get an alias refusal.
std::string SendBody(const std::string& session, const std::string& content, const std::string& alias = "") {
  return Envelope("SendInvoiceRequest", session,
                  "<RECEIVER vkn=\"" + std::string(kReceiverTaxNumber) + "\" alias=\"" + alias +
                      "\" xmlns=\"\"/><INVOICE TRXID=\"0\" xmlns=\"\"><HEADER><SENDER>1234567803</SENDER>"
                      "<TO>" + alias + "</TO></HEADER><CONTENT>" + content + "</CONTENT></INVOICE>");
}

// Asks for the PDF of the invoice with the given number, accepted within one day from 00:00:00 to
// 23:59:59 at +03:00. The service only finds invoices whose acceptance day falls in this window.
std::string GetBody(const std::string& session, const std::string& id, const std::string& day) {
  return Envelope("GetInvoiceRequest", session,
                  "<INVOICE_SEARCH_KEY xmlns=\"\"><ID>" + id + "</ID><READ_INCLUDED>false</READ_INCLUDED> "
                  "<DIRECTION>OUT</DIRECTION><CR_START_DATE>" + day + "T00:00:00+03:00</CR_START_DATE><CR_END_DATE>" +
                      day + "T23:59:59+03:00</CR_END_DATE><ISARCHIVED>false</ISARCHIVED> </INVOICE_SEARCH_KEY>"
                      "<HEADER_ONLY xmlns=\"\">N</HEADER_ONLY> <INVOICE_CONTENT_TYPE xmlns=\"\">PDF"
                      "</INVOICE_CONTENT_TYPE>");
}

// "" when the answer carries no ERROR_CODE, which tests compare against for a successful answer.
std::string ErrorCode(const Reply& reply) { return Between(reply.body, kCodeMarker, "</ERROR_CODE>"); }

// Runs a command line; true when it exits with 0.
bool Succeeds(const std::string& command) {
  // Both output streams are discarded; only the exit status counts.
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // system returns -1 when no shell could be run. WIFEXITED is false when the command was killed
  // by a signal, so only a normal exit with status 0 counts as success.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  // pclose is the deleter, so the pipe is closed and the child reaped on return. If popen fails,
  // the pointer is null and the loop reads nothing, giving "".
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// Checks a right and a wrong password on one client.
TEST(StandinTest, LogsInKnownAccountAndRefusesOthers) {
  StandinProcess standin;
  Client client(standin);
  const Reply ok = client.Post("LoginRequest", LoginBody(kUser, kPassword));
  ASSERT_EQ(ok.code, CURLE_OK);
  EXPECT_EQ(ok.status, 200);
  EXPECT_NE(ok.head.find("Content-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
  // A session ID of 36 characters has the length of a hyphenated UUID.
  EXPECT_EQ(Between(ok.body, "<SESSION_ID xmlns=\"\">", "</SESSION_ID>").size(), 36u) << ok.body;

  const Reply bad = client.Post("LoginRequest", LoginBody(kUser, "wrong"));
  // A refused login is a SOAP fault with HTTP 500 and an ERROR_CODE, not a 200 answer with an
  // error inside.
  EXPECT_EQ(bad.status, 500);
  EXPECT_NE(bad.body.find("<ERROR_CODE xmlns=\"\">2005</ERROR_CODE>"), std::string::npos) << bad.body;
  EXPECT_EQ(standin.Stop(), 0);
}


// Checks that a receiver with two aliases is listed GB entry first, then PK. An unknown tax number
// gets an empty CheckUserResponse with status 200, not a fault.
TEST(StandinTest, LooksUpReceiversInConfigOrder) {
  StandinProcess standin;
  Client client(standin);
  const std::string session = LogIn(client);

  const Reply known = client.Post("CheckUserRequest", CheckUserBody(session, kReceiverTaxNumber));
  EXPECT_EQ(known.status, 200);
  const std::string children =
      "<IDENTIFIER>1288331521</IDENTIFIER><ALIAS>" + std::string(kReceiverGbAlias) +
      "</ALIAS><TITLE>AAA ANONİM ŞİRKETİ</TITLE><TYPE>OZEL</TYPE><REGISTER_TIME>2014-02-17T15:55:17</REGISTER_TIME>"
      "<UNIT>GB</UNIT><ALIAS_CREATION_TIME>";
  // The GB entry must appear with exactly these children in this order, up to the opening
  // ALIAS_CREATION_TIME, whose value varies.
  const size_t gb = known.body.find("<USER xmlns=\"\">" + children);
  const size_t pk = known.body.find(std::string("<ALIAS>") + kReceiverPkAlias + "</ALIAS>");
  EXPECT_NE(gb, std::string::npos) << known.body;
  EXPECT_GT(pk, gb) << known.body;

  const Reply unknown = client.Post("CheckUserRequest", CheckUserBody(session, kUnknownTaxNumber));
  EXPECT_EQ(unknown.status, 200);
  EXPECT_NE(unknown.body.find("<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><CheckUserResponse "
                              "xmlns=\"http://tempuri.org/\"/></s:Body>"),
            std::string::npos)
      << unknown.body;

  // A session that was never issued is refused with the same code the refusal table uses for an
  // unknown session.
  const Reply no_session = client.Post("CheckUserRequest", CheckUserBody("not-a-session", kReceiverTaxNumber));
  EXPECT_EQ(no_session.status, 500);
  EXPECT_EQ(ErrorCode(no_session), "10011");
  // Login, two lookups and the refused one travelled on one kept-alive connection.
  EXPECT_EQ(standin.ConnectionsAccepted(), 1);
}

// A fixed today makes the acceptance day, and so the GetInvoice search window, predictable.
TEST(StandinTest, AcceptsInvoiceOnceAndReturnsItsPdf) {
  StandinOptions options;
  options.today = "2021-03-10";
  StandinProcess standin(options);
  Client client(standin);
  const std::string session = LogIn(client);
  const std::string uuid = "1B2C3D4E-0000-4A5B-8C6D-7E8F90A1B2C3";
  const std::string content = Base64Lines(InvoiceXml(uuid, "DMO2021000000007"));

  const Reply sent = client.Post("SendInvoiceRequest", SendBody(session, content, kReceiverPkAlias));
  EXPECT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(sent.body.find(kCodeMarker), std::string::npos);
  EXPECT_NE(sent.body.find("<RETURN_CODE>0</RETURN_CODE>"), std::string::npos) << sent.body;
  EXPECT_NE(sent.body.find("UUID=\"" + uuid + "\" ID=\"DMO2021000000007\" xmlns=\"\""), std::string::npos);
  EXPECT_EQ(standin.AcceptedInvoices(), (std::map<std::string, std::string>{{uuid, "DMO2021000000007"}}));
  // The stored file is the decoded document byte for byte, named by its UUID in the store folder.
  EXPECT_EQ(Output("cat " + standin.StoreFolder() + "/" + uuid + ".xml"), InvoiceXml(uuid, "DMO2021000000007"));

  TempDir dir;
  // Sending the same UUID again, this time without an alias, is refused with 11103 and not
  // accepted a second time.
  const Reply again = client.Post("SendInvoiceRequest", SendBody(session, content));
  EXPECT_EQ(again.status, 500);
  EXPECT_EQ(ErrorCode(again), "11103");

  // A search window on the next day misses an invoice accepted on 2021-03-10.
  const Reply other_day = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000007", "2021-03-11"));
  EXPECT_EQ(ErrorCode(other_day), "11105");

  const Reply got = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000007", "2021-03-10"));
  ASSERT_EQ(got.status, 200) << got.body;
  ASSERT_NE(got.body.find(kPdfOpen), std::string::npos) << got.body.substr(0, 2000);
  const std::string base64 = Between(got.body, kPdfOpen, "</CONTENT>");
  // Unlike the line-broken Base64 clients send, the PDF in the answer is one unbroken run.
  EXPECT_EQ(base64.find_first_of("\r\n"), std::string::npos);
  const std::optional<std::string> pdf = standin::Base64Decode(base64);
  ASSERT_TRUE(pdf.has_value());
  dir.Write("invoice.pdf", *pdf);
  // The PDF must pass qpdf's structural check and be readable by pdfinfo, both run as outside
  // tools.
  EXPECT_TRUE(Succeeds("qpdf --check " + dir.File("invoice.pdf")));
  EXPECT_TRUE(Succeeds("pdfinfo " + dir.File("invoice.pdf")));
  const std::string fonts = Output("pdffonts " + dir.File("invoice.pdf"));
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  // pdffonts prints "no" in its emb column for a font that is not embedded, so no such column may
  // appear.
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font is embedded:\n" << fonts;
  const std::string text = Output("pdftotext " + dir.File("invoice.pdf") + " -");
  // Each value, including the Turkish letters, must come back out as text, which needs fonts that
  // cover those glyphs.
  for (const char* shown : {"DMO2021000000007", "2021-03-10", "Demo Ticaret A.Ş.", "1234567803", "Gülşen IŞIKÇI",
                            "12345678901", "Çay bardağı, ığüşöç İĞÜŞÖÇ", "118.00 TRY"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " missing from:\n" << text;
  }
}

// Every refusal must be a fault with a code and a long description, nothing may be accepted, and
// each arrival is still counted.
TEST(StandinTest, RefusesBadSubmissions) {
  StandinProcess standin;
  Client client(standin);
  const std::string session = LogIn(client);
  const std::string valid = Base64Lines(InvoiceXml("AAAAAAAA-0000-4000-8000-000000000001", "DMO2021000000001"));
  // The DOCTYPE case drops the first 38 characters of InvoiceXml, exactly its XML declaration, so
  // the CR LF and the Invoice element follow the declared entity. The "not Base64" and "empty
  // content" cases share one code.
  struct Case {
    const char* name;
    std::string session, content, alias, code;
  } cases[] = {
      {"unknown session", "0", valid, "", "10011"},
      {"not Base64", session, "not*base64", "", "11101"},
      {"empty content", session, "", "", "11101"},
      {"not XML", session, Base64Lines("plain text"), "", "11102"},
      {"document type declaration", session,
       Base64Lines("<?xml version=\"1.0\"?><!DOCTYPE Invoice [<!ENTITY x \"y\">]>" +
                   InvoiceXml("AAAAAAAA-0000-4000-8000-000000000002", "X").substr(38)),
       "", "11102"},
      {"not an invoice", session, Base64Lines("<CreditNote xmlns=\"urn:x\"><ID>1</ID></CreditNote>"), "", "11102"},
      {"no UUID", session, Base64Lines(InvoiceXml("", "DMO2021000000003")), "", "11102"},
      {"alias of another", session, valid, "urn:mail:nobody@example.invalid", "11104"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = client.Post("SendInvoiceRequest", SendBody(c.session, c.content, c.alias));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(ErrorCode(reply), c.code) << reply.body;
    EXPECT_NE(reply.body.find("<ERROR_LONG_DES xmlns=\"\">"), std::string::npos);
  }
  // None of the cases gets stored, including the one with a valid document but no session.
  EXPECT_TRUE(standin.AcceptedInvoices().empty());
  // Each refusal is counted on arrival, under the UUID when the document could be read.
  const std::vector<Submission> submissions = standin.Submissions();
  // One line per submission, in arrival order, so the index matches the cases table.
  ASSERT_EQ(submissions.size(), std::size(cases));
  for (size_t i = 0; i < submissions.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(submissions[i].outcome, "refused:" + cases[i].code);
  }
  EXPECT_EQ(submissions[0].uuid, "AAAAAAAA-0000-4000-8000-000000000001") << "counted even without a session";
  EXPECT_EQ(submissions[0].id, "DMO2021000000001");
  // Content that cannot be decoded yields "-" for UUID and ID.
  EXPECT_EQ(submissions[1].uuid, "-");
  // The UUID is given in lower case and both the no-session and foreign-alias submissions are
  // counted, so matching ignores case.
  EXPECT_EQ(standin.SubmissionsOf("aaaaaaaa-0000-4000-8000-000000000001"), 2) << "no session, unknown alias";
}

// Requests that never reach an operation get the status a hosting stack would give: 405, 404, 400
// or 415 without a SOAP body, and 500 with an s:Client or ActionNotSupported fault. Only a missing
// request header yields an integrator ERROR_CODE.
TEST(StandinTest, AnswersBadRequestsLikeTheHostingStack) {
  StandinProcess standin;
  Client client(standin);
  const std::string login = LoginBody(kUser, kPassword);
  struct Case {
    const char* name;
    const char* method;
    std::string path, action, content_type, body;
    long status;
    const char* in_body;  // expected piece of the answer body ("" for none)
  } cases[] = {
      {"GET", "GET", "/DAzizudEDM/DAzizudEDM.svc", "", "", "", 405, ""},
      {"HEAD", "HEAD", "/DAzizudEDM/DAzizudEDM.svc", "", "", "", 405, ""},
      {"unknown path", "POST", "/other.svc", "LoginRequest", "text/xml", login, 404, ""},
      {"not XML", "POST", "/DAzizudEDM/DAzizudEDM.svc", "LoginRequest", "text/xml", "{\"json\":1}", 400, ""},
      {"JSON content type", "POST", "/DAzizudEDM/DAzizudEDM.svc", "LoginRequest", "application/json", login, 415, ""},
      {"unknown action", "POST", "/DAzizudEDM/DAzizudEDM.svc", "LogoutRequest", "text/xml", login, 500,
       "a:ActionNotSupported"},
      {"no action", "POST", "/DAzizudEDM/DAzizudEDM.svc", "", "text/xml", login, 500, "a:ActionNotSupported"},
      {"action and body differ", "POST", "/DAzizudEDM/DAzizudEDM.svc", "CheckUserRequest", "text/xml", login, 500,
       "<faultcode>s:Client</faultcode>"},
      {"not an envelope", "POST", "/DAzizudEDM/DAzizudEDM.svc", "LoginRequest", "text/xml", "<a/>", 500,
       "<faultcode>s:Client</faultcode>"},
      {"no request header", "POST", "/DAzizudEDM/DAzizudEDM.svc", "LoginRequest", "text/xml",
       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><LoginRequest "
       "xmlns=\"http://tempuri.org/\"/></s:Body></s:Envelope>",
       500, "<ERROR_CODE xmlns=\"\">10003</ERROR_CODE>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curl_slist, ListFree> headers;
    auto add = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
    add("Expect:");
    // Without an action, no SOAPAction header is sent at all, not an empty one.
    if (!std::string(c.action).empty()) add("SOAPAction: \"" + c.action + "\"");
    if (!c.content_type.empty()) add("Content-Type: " + c.content_type);
    // The URL is built by hand here so the path can differ from the endpoint.
    const std::string url = "https://127.0.0.1:" + std::to_string(standin.Port()) + c.path;
    const Reply reply = client.Exchange(url, c.method, headers.get(), c.body);
    EXPECT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, c.status) << reply.head;
    // find("") returns 0, so cases without an expected piece always pass this check.
    EXPECT_NE(reply.body.find(c.in_body), std::string::npos) << reply.body;
    // An ERROR_CODE must appear exactly when the expected piece names one, so transport-level
    // refusals carry no integrator code.
    EXPECT_EQ(reply.body.find(kCodeMarker) != std::string::npos,
              std::string(c.in_body).find("ERROR_CODE") != std::string::npos);
  }
  // A login after all the bad requests shows that none of them stopped the server.
  EXPECT_FALSE(LogIn(client).empty()) << "still serving";
}

// Each fault is set for LoginRequest only, and a CheckUserRequest on the same client must still
// get its usual refusal.
TEST(StandinTest, InjectsFaultsPerOperation) {
  StandinProcess standin;
  struct Case {
    std::string fault;
    CURLcode code;
    long status;
    const char* in_head;  // expected piece of the status line and headers
    std::function<void(const Reply&)> check;
  } cases[] = {
      {"status=404 Not Found", CURLE_OK, 404, "HTTP/1.1 404 Not Found\r\n", nullptr},
      {"status=503", CURLE_OK, 503, "HTTP/1.1 503 \r\n", nullptr},
      {"content-type=text/html", CURLE_OK, 200, "Content-Type: text/html\r\n", nullptr},
      {"content-type=none", CURLE_OK, 200, "Content-Length:",
       [](const Reply& r) { EXPECT_EQ(r.head.find("Content-Type"), std::string::npos); }},
      {"invalid-utf8", CURLE_OK, 200, "",
       [](const Reply& r) {
         // The invalid-utf8 answer still holds a 0xFF byte and a complete envelope.
         EXPECT_NE(r.body.find('\xFF'), std::string::npos);
         EXPECT_NE(r.body.find("</s:Envelope>"), std::string::npos);
       }},
      {"fault=10005", CURLE_OK, 500, "",
       [](const Reply& r) { EXPECT_EQ(ErrorCode(r), "10005"); }},
      {"fault-no-code", CURLE_OK, 500, "",
       [](const Reply& r) {
         EXPECT_EQ(r.body.find("ERROR_CODE"), std::string::npos);
         EXPECT_NE(r.body.find("<faultstring"), std::string::npos);
       }},
      {"oversize=300000", CURLE_OK, 200, "Content-Length: 300000\r\n",
       [](const Reply& r) { EXPECT_EQ(r.body.size(), 300000u); }},
      {"oversize-chunked=300000", CURLE_OK, 200, "Transfer-Encoding: chunked\r\n",
       [](const Reply& r) { EXPECT_EQ(r.body.size(), 300000u); }},
      {"delay=20", CURLE_OK, 200, "", nullptr},
      {"truncate", CURLE_PARTIAL_FILE, 200, "", nullptr},
      {"reset", CURLE_RECV_ERROR, 200, "", nullptr},
      {"close-before-answer", CURLE_GOT_NOTHING, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // SetFault replaces the rule for the operation, so only the current case is in force.
    standin.SetFault("LoginRequest", c.fault);
    // A fresh client per case, so a connection broken by reset or truncate is not reused.
    Client client(standin);
    const Reply reply = client.Post("LoginRequest", LoginBody(kUser, kPassword));
    EXPECT_EQ(reply.code, c.code) << curl_easy_strerror(reply.code);
    // close-before-answer has no status to compare, since no answer line came back.
    if (c.status != 0) {
      EXPECT_EQ(reply.status, c.status);
    }
    EXPECT_NE(reply.head.find(c.in_head), std::string::npos) << reply.head;
    if (c.check) c.check(reply);
    // Other operations are untouched.
    EXPECT_EQ(client.Post("CheckUserRequest", CheckUserBody("x", kReceiverTaxNumber)).status, 500);
  }
  standin.ClearFaults();
  Client client(standin);
  EXPECT_FALSE(LogIn(client).empty());
}

// "*" applies the rule to any operation, and "|once" lets it fire only for the next request, so
// the second login succeeds.
TEST(StandinTest, OnceRuleAppliesToNextRequestOnly) {
  StandinProcess standin;
  standin.SetFault("*", "fault=11007|once");
  Client client(standin);
  EXPECT_EQ(ErrorCode(client.Post("LoginRequest", LoginBody(kUser, kPassword))), "11007");
  EXPECT_FALSE(LogIn(client).empty());
}

// Checks that the request log keeps each request exactly as sent, even one whose answer never
// came.
TEST(StandinTest, LogsEveryRequestAsItArrived) {
  StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "close-before-answer");
  Client client(standin);
  // The escaped password reaches the log as the raw text sent, entity and all.
  const std::string body = LoginBody(kUser, "p&amp;ss");
  client.Post("LoginRequest", body);
  // On a reused connection curl would silently send it again; a fresh one shows it once.
  Client fresh(standin);
  // The dropped SendInvoiceRequest still appears in the log, because logging happens on arrival.
  EXPECT_EQ(fresh.Post("SendInvoiceRequest", SendBody("s", "QUJD")).code, CURLE_GOT_NOTHING);

  const std::vector<LoggedRequest> requests = standin.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const LoggedRequest& login = requests[0];
  EXPECT_EQ(login.method, "POST");
  EXPECT_EQ(login.target, "/DAzizudEDM/DAzizudEDM.svc");
  EXPECT_EQ(login.body, body);
  // 42 is the length of the request line with its CR LF, so raw starts with the request line as
  // sent.
  EXPECT_EQ(login.raw.substr(0, 42), "POST /DAzizudEDM/DAzizudEDM.svc HTTP/1.1\r\n");
  // raw ends with the blank line that closes the headers, followed by the body.
  EXPECT_EQ(login.raw.substr(login.raw.size() - body.size() - 4), "\r\n\r\n" + body);
  std::vector<std::string> names;
  for (const auto& [name, value] : login.headers) names.push_back(name);
  const auto action = std::find(names.begin(), names.end(), "SOAPAction");
  // Logged headers keep their order on the wire; Post adds SOAPAction right before Content-Type.
  EXPECT_EQ(action + 1, std::find(names.begin(), names.end(), "Content-Type")) << "SOAPAction right before Content-Type";
  // Connections are numbered in the order they were accepted, and fresh got the next one.
  EXPECT_EQ(requests[1].connection, login.connection + 1);
  EXPECT_EQ(standin.ConnectionsAccepted(), 2);
}

// One SendInvoiceRequest stalls without an answer while six logins on their own connections must
// still succeed.
TEST(StandinTest, ServesConcurrentClientsWhileOneStalls) {
  auto standin = std::make_unique<StandinProcess>();
  standin->SetFault("SendInvoiceRequest", "stall");
  std::mutex mutex;
  std::condition_variable sent;
  bool stalled_sent = false;
  Reply stalled;
  // on_sent fires once the stalled body is fully uploaded. The main thread waits for it so the
  // stall is in place before the logins start.
  std::thread staller([&] {
    Client client(*standin);
    client.on_sent = [&] {
      std::lock_guard lock(mutex);
      stalled_sent = true;
      sent.notify_all();
    };
    // The 10-second timeout is far longer than the test needs, so an early end must come from
    // Stop, not from curl.
    stalled = client.Post("SendInvoiceRequest", SendBody("s", "QUJD"), 10000);
  });
  {
    std::unique_lock lock(mutex);
    sent.wait(lock, [&] { return stalled_sent; });
  }
  std::vector<std::thread> clients;
  std::vector<std::string> sessions(6);
  for (size_t i = 0; i < sessions.size(); ++i)
    clients.emplace_back([&, i] {
      Client client(*standin);
      sessions[i] = LogIn(client);
    });
  for (auto& t : clients) t.join();
  for (const std::string& s : sessions) EXPECT_EQ(s.size(), 36u);
  // Stopping cuts the stalled connection at once and still ends cleanly.
  EXPECT_EQ(standin->Stop(), 0);
  staller.join();
  // The stalled request plus the six logins: seven requests in all.
  EXPECT_EQ(standin->Requests().size(), sessions.size() + 1);
  EXPECT_NE(stalled.code, CURLE_OK);
  // A timeout here would mean Stop left the connection hanging instead of cutting it.
  EXPECT_NE(stalled.code, CURLE_OPERATION_TIMEDOUT);
}

TEST(StandinTest, ServesPlainHttpWhenAsked) {
  StandinOptions options;
  options.tls = false;
  StandinProcess standin(options);
  EXPECT_EQ(standin.Endpoint().rfind("http://127.0.0.1:", 0), 0u);
  Client client(standin);
  EXPECT_FALSE(LogIn(client).empty());
}

// The clock rule dates the acceptance on a leap day, so only a search window on that day finds it,
// and the next day, 2020-03-01, does not.
TEST(StandinTest, ClockItemSetsTheAcceptanceDay) {
  StandinProcess standin;
  standin.SetFault("SendInvoiceRequest", "clock=2020-02-29");
  Client client(standin);
  const std::string session = LogIn(client);
  const std::string content = Base64Lines(InvoiceXml("CCCCCCCC-0000-4000-8000-000000000001", "DMO2020000000001"));
  ASSERT_EQ(client.Post("SendInvoiceRequest", SendBody(session, content)).status, 200);
  EXPECT_EQ(client.Post("GetInvoiceRequest", GetBody(session, "DMO2020000000001", "2020-02-29")).status, 200);
  EXPECT_EQ(ErrorCode(client.Post("GetInvoiceRequest", GetBody(session, "DMO2020000000001", "2020-03-01"))), "11105");
}

// A session lifetime of 0 means a session has ended by the time it is next used, so the first
// lookup is refused.
TEST(StandinTest, SessionsEndAfterTheirLifetime) {
  StandinOptions options;
  // The user and password hold & and <, so the login must send them escaped as &amp; and &lt;.
  options.config_text = "session_lifetime = 0\n[account]\nuser = a&b\npassword = p<q\n";
  StandinProcess standin(options);
  Client client(standin);
  const Reply login = client.Post("LoginRequest", LoginBody("a&amp;b", "p&lt;q"));
  const std::string session = Between(login.body, kSessionOpen, "</SESSION_ID>");
  ASSERT_EQ(session.size(), 36u) << login.body;
  EXPECT_EQ(ErrorCode(client.Post("CheckUserRequest", CheckUserBody(session, kReceiverTaxNumber))), "10011");
}

// A submission whose answer never arrives: processed or not, it is counted once on arrival,
// and what the service did with it shows in the next lookup and resubmission.
TEST(StandinTest, LostAnswersLeaveTheSubmissionAsTheServiceLeftIt) {
  // Each case loses the answer to a submission in a different way. The lookup and the resubmission
  // afterwards show whether the service had accepted it, and the submission log must show the lost
  // outcome first and the resubmission's outcome second.
  StandinOptions options;
  options.today = "2021-03-10";
  StandinProcess standin(options);
  Client client(standin);
  const std::string session = LogIn(client);
  struct Case {
    const char* fault;
    long timeout_ms;
    CURLcode code;
    bool accepted;
    const char* outcome;
  } cases[] = {
      {"close-before-answer", 10000, CURLE_GOT_NOTHING, false, "unprocessed"},
      {"accept-then-close", 10000, CURLE_GOT_NOTHING, true, "accepted"},
      {"stall", 300, CURLE_OPERATION_TIMEDOUT, true, "accepted"},
      {"stall=60", 300, CURLE_OPERATION_TIMEDOUT, true, "accepted"},
      {"fault=10005", 10000, CURLE_OK, false, "refused:10005"},
      {"fault-no-code", 10000, CURLE_OK, false, "refused"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    char number[32];
    // serial 1 gives "DMO2021000000101" and "EEEEEEEE-0000-4000-8000-000000000101", so every case
    // has an invoice of its own.
    std::snprintf(number, sizeof number, "DMO20210000001%02d", ++serial);
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "EEEEEEEE-0000-4000-8000-0000000001%02d", serial);
    const std::string content = Base64Lines(InvoiceXml(uuid, number));

    standin.SetFault("SendInvoiceRequest", c.fault);
    Client lost(standin);
    EXPECT_EQ(lost.Post("SendInvoiceRequest", SendBody(session, content), c.timeout_ms).code, c.code);
    // Clearing the rule right away lets the lookup and the resubmission be judged normally.
    standin.ClearFaults();

    const Reply lookup = client.Post("GetInvoiceRequest", GetBody(session, number, "2021-03-10"));
    EXPECT_EQ(lookup.status, c.accepted ? 200 : 500) << ErrorCode(lookup);
    const Reply again = client.Post("SendInvoiceRequest", SendBody(session, content));
    // A submission not accepted before is accepted now, so the answer carries no ERROR_CODE.
    EXPECT_EQ(ErrorCode(again), c.accepted ? "11103" : "") << again.body.substr(0, 300);

    std::vector<std::string> outcomes;
    for (const Submission& s : standin.Submissions())
      if (s.uuid == uuid) outcomes.push_back(s.outcome);
    // Each UUID has exactly two log lines: the lost submission, then a refused duplicate if the
    // first was accepted, or an acceptance if it was not.
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.outcome, c.accepted ? "refused:11103" : "accepted"}));
    EXPECT_EQ(standin.SubmissionsOf(uuid), 2);
  }
  EXPECT_EQ(standin.Stop(), 0);
}

// The withheld answer arrives once its seconds are over, and so proves the time since the
// acceptance without the test sleeping; the PDF follows that time.
TEST(StandinTest, PdfIsReadyTheGivenTimeAfterAcceptance) {
  // A one-second stall proves that a second has passed since acceptance. The rules then set how
  // old an acceptance must be before GetInvoice finds it.
  StandinOptions options;
  options.today = "2021-03-10";
  StandinProcess standin(options);
  Client client(standin);
  const std::string session = LogIn(client);
  const std::string content = Base64Lines(InvoiceXml("FFFFFFFF-0000-4000-8000-000000000001", "DMO2021000000201"));
  standin.SetFault("SendInvoiceRequest", "stall=1");
  // The 30-second timeout gives the withheld answer plenty of room to arrive.
  const Reply sent = client.Post("SendInvoiceRequest", SendBody(session, content), 30000);
  ASSERT_EQ(sent.code, CURLE_OK) << curl_easy_strerror(sent.code);
  EXPECT_NE(sent.body.find("<RETURN_CODE>0</RETURN_CODE>"), std::string::npos) << "the late answer is whole";

  struct Case {
    const char* fault;
    const char* code;  // "" when found
  } cases[] = {
      {"pdf-ready-after=3600", "11105"},
      {"pdf-ready-after=1", ""},
      {"", ""},
      {"pdf-ready-after=3600|once", "11105"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    standin.SetFault("GetInvoiceRequest", c.fault);
    const Reply got = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000201", "2021-03-10"));
    EXPECT_EQ(ErrorCode(got), c.code);
    // The PDF content appears exactly when no ERROR_CODE is expected.
    EXPECT_EQ(got.body.find(kPdfOpen) != std::string::npos, *c.code == '\0');
  }
  // After the once rule is used up, the lookup finds the PDF again.
  EXPECT_EQ(ErrorCode(client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000201", "2021-03-10"))), "")
      << "a once rule makes the PDF ready for the next lookup";
}

// The faults a sender's recovery must see through: an acceptance dated on another day than
// the sender's, and a retrieval answer that is not about the invoice found or holds no PDF.
TEST(StandinTest, AcceptanceDateAndRetrievalAnswersCanMislead) {
  // Today is the last day of a month, so an offset of one day dates the acceptance 2021-04-01.
  StandinOptions options;
  options.today = "2021-03-31";
  StandinProcess standin(options);
  Client client(standin);
  const std::string session = LogIn(client);
  const std::string uuid = "FFFFFFFF-0000-4000-8000-000000000002";
  standin.SetFault("SendInvoiceRequest", "acceptance-day-offset=1");
  ASSERT_EQ(client.Post("SendInvoiceRequest", SendBody(session, Base64Lines(InvoiceXml(uuid, "DMO2021000000202")))).status,
            200);
  standin.ClearFaults();
  // A search window on the sender's own day misses the invoice that was dated a day later.
  EXPECT_EQ(ErrorCode(client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000202", "2021-03-31"))), "11105");
  const Reply found = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000202", "2021-04-01"));
  EXPECT_NE(found.body.find("UUID=\"" + uuid + "\""), std::string::npos) << "dated the next day";

  standin.SetFault("GetInvoiceRequest", "other-invoice");
  const Reply other = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000202", "2021-04-01"));
  // other-invoice replaces the UUID but keeps the invoice number in the answer.
  EXPECT_EQ(other.body.find(uuid), std::string::npos);
  EXPECT_NE(other.body.find("ID=\"DMO2021000000202\""), std::string::npos);
  // The content still starts with the same Base64 prefix as a normal PDF answer.
  EXPECT_NE(other.body.find(kPdfOpen + std::string("JVBERi0")), std::string::npos) << "a real PDF all the same";

  standin.SetFault("GetInvoiceRequest", "not-pdf");
  const Reply not_pdf = client.Post("GetInvoiceRequest", GetBody(session, "DMO2021000000202", "2021-04-01"));
  ASSERT_NE(not_pdf.body.find(kPdfOpen), std::string::npos);
  // not-pdf keeps the PDF content element but puts other bytes in it.
  EXPECT_EQ(not_pdf.body.find(kPdfOpen + std::string("JVBERi0")), std::string::npos);
}

TEST(StandinTest, TrickleSendsTheAnswerSlowly) {
  StandinProcess standin;
  {
    SCOPED_TRACE("a rate the client waits for");
    // At trickle=1000 the whole answer arrives within the 30-second timeout, but in at least ten
    // pieces.
    standin.SetFault("LoginRequest", "trickle=1000");
    Client client(standin);
    const Reply reply = client.Post("LoginRequest", LoginBody(kUser, kPassword), 30000);
    ASSERT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(Between(reply.body, kSessionOpen, "</SESSION_ID>").size(), 36u) << reply.body;
    EXPECT_GE(reply.body_pieces, 10) << "the body came in small pieces";
  }
  {
    SCOPED_TRACE("a rate the client gives up on");
    // At trickle=2 no body bytes arrive within the one-second timeout, so curl gives up with an
    // empty body.
    standin.SetFault("LoginRequest", "trickle=2");
    Client client(standin);
    const Reply reply = client.Post("LoginRequest", LoginBody(kUser, kPassword), 1000);
    EXPECT_EQ(reply.code, CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(reply.code);
    EXPECT_TRUE(reply.body.empty());
  }
  standin.ClearFaults();
  Client client(standin);
  const Reply plain = client.Post("LoginRequest", LoginBody(kUser, kPassword));
  // Without the rule the body arrives in a single write callback.
  EXPECT_EQ(plain.body_pieces, 1) << "without the rule the answer comes at once";
  EXPECT_EQ(standin.Stop(), 0);
}

// Runs the standin binary directly to check exit statuses: 0 for --help, even after other
// arguments, and 2 for an unknown argument or none at all.
TEST(StandinTest, HelpExitsZeroAndUnknownArgumentsTwo) {
  struct Case {
    const char* arguments;
    int status;
    const char* on_stdout;
  } cases[] = {
      {"--help", 0, "usage: dazizud-standin --config FILE"},
      {"--config x.ini --help", 0, "--control FILE"},
      {"--bogus", 2, ""},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // stderr is discarded in both runs; only stdout is searched.
    const std::string command = std::string(DAZIZUD_STANDIN_PATH) + " " + c.arguments + " 2>/dev/null";
    // The first run checks the exit status with stdout discarded. The second, through Output,
    // captures stdout, and for an empty on_stdout find("") always matches.
    const int status = std::system((command + " >/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(Output(command).find(c.on_stdout), std::string::npos);
  }
}

}  // namespace
}  // namespace dazizud::testing
