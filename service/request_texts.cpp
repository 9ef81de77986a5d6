#include "service/request_texts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/read_only_file.h"
#include "service/document_base64.h"
#include "text/base64.h"
#include "text/xml_escape.h"

namespace dazizud {

namespace {

std::string Escaped(const std::string& value) {
  CheckRequestValue("Bir istek", value);
  return XmlEscape(value);
}

constexpr std::string_view kEnvelopeStart = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)";
constexpr std::string_view kBodyStart =
    R"(<s:Body xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)";

std::string ActivityId(std::string_view correlation_id) {
  return R"(<ActivityId CorrelationId=")" + std::string(correlation_id) +
         R"(" xmlns="http://schemas.microsoft.com/2004/09/ServiceModel/Diagnostics">00000000-0000-0000-0000-000000000000</ActivityId>)";
}

// Appends one line: indent blanks, the text, CR LF.
void Line(std::string& out, std::size_t indent, std::string_view text) {
  out.append(indent, ' ');
  out.append(text);
  out.append("\r\n");
}

// A line whose escaped value stands between two fixed parts.
void Line(std::string& out, std::size_t indent, std::string_view before, const std::string& value,
          std::string_view after) {
  out.append(indent, ' ');
  out.append(before);
  out.append(Escaped(value));
  out.append(after);
  out.append("\r\n");
}

// The fixed header texts of one operation.
struct HeaderTexts {
  std::string_view reason;
  std::string_view application_name;
  std::string hostname;
  std::string_view channel_name;
};

// REQUEST_HEADER and its children: the block opens at `outer` blanks, its values stand at
// `inner`, except the two lines of the transaction and time that stand at `stamp_indent`.
void RequestHeader(std::string& out, std::size_t outer, std::size_t inner, std::size_t stamp_indent,
                   const std::string& session_id, const std::string& transaction_id, const std::string& action_date,
                   const HeaderTexts& texts) {
  Line(out, outer, R"(<REQUEST_HEADER xmlns="">)");
  Line(out, inner, "<SESSION_ID>", session_id, "</SESSION_ID>");
  Line(out, stamp_indent, "<CLIENT_TXN_ID>", transaction_id, "</CLIENT_TXN_ID>");
  Line(out, stamp_indent, "<ACTION_DATE>", action_date, "</ACTION_DATE>");
  Line(out, inner, "<REASON>" + std::string(texts.reason) + "</REASON>");
  Line(out, inner, "<APPLICATION_NAME>" + std::string(texts.application_name) + "</APPLICATION_NAME>");
  Line(out, inner, "<HOSTNAME>", texts.hostname, "</HOSTNAME>");
  Line(out, inner, "<CHANNEL_NAME>" + std::string(texts.channel_name) + "</CHANNEL_NAME>");
  Line(out, inner, "<COMPRESSED>N</COMPRESSED>");
  Line(out, outer, "</REQUEST_HEADER>");
}

// Envelope, header and body up to and including the operation element's start tag, at the
// indents 4, 8, 12 of the login, lookup and submission templates.
void OpeningLines(std::string& out, std::string_view correlation_id, std::string_view operation) {
  Line(out, 0, kEnvelopeStart);
  Line(out, 4, "<s:Header>");
  Line(out, 8, ActivityId(correlation_id));
  Line(out, 4, "</s:Header>");
  Line(out, 4, kBodyStart);
  Line(out, 8, "<" + std::string(operation) + R"( xmlns="http://tempuri.org/">)");
}

}  // namespace

// The submission's lines before the Base64 content, ending with the open CONTENT tag.
std::string SubmissionHead(const SubmissionFields& fields) {
  std::string out;
  OpeningLines(out, "cdc1a640-f7a1-48e8-84e3-ac0ec8228ce8", "SendInvoiceRequest");
  RequestHeader(out, 12, 16, 16, fields.session_id, fields.uuid, fields.action_date,
                {"E-Fatura Gönderimi", "E-Fatura Gönderimi", fields.product_domain, "DAZIZUDGONDERIM"});
  Line(out, 12,
       R"(<RECEIVER vkn=")" + Escaped(fields.receiver_tax_number) + R"(" alias=")" +
           Escaped(fields.receiver_alias) + R"(" xmlns=""/>)");
  Line(out, 12, R"(<INVOICE TRXID="0" xmlns="">)");
  Line(out, 16, "<HEADER>");
  Line(out, 20, "<SENDER>", fields.sender_tax_number, "</SENDER>");
  Line(out, 20, "<RECEIVER>", fields.receiver_tax_number, "</RECEIVER>");
  Line(out, 20, "<FROM>urn:mail:", fields.sender_alias, "</FROM>");
  Line(out, 20, "<TO>", fields.receiver_alias, "</TO>");
  Line(out, 20, "<INTERNETSALES>false</INTERNETSALES>");
  Line(out, 20, "<EARCHIVE>false</EARCHIVE>");
  Line(out, 20, "<EARCHIVE_REPORT_SENDDATE>0001-01-01</EARCHIVE_REPORT_SENDDATE>");
  Line(out, 20, "<CANCEL_EARCHIVE_REPORT_SENDDATE>0001-01-01</CANCEL_EARCHIVE_REPORT_SENDDATE>");
  Line(out, 16, "</HEADER>");
  out.append(16, ' ');
  out.append("<CONTENT>");
  return out;
}

// The submission's text from the close CONTENT tag to the end.
std::string SubmissionTail() {
  std::string out = "</CONTENT>\r\n";
  Line(out, 12, "</INVOICE>");
  Line(out, 8, "</SendInvoiceRequest>");
  Line(out, 4, "</s:Body>");
  Line(out, 0, "</s:Envelope>");
  return out;
}


void CheckRequestValue(std::string_view where, std::string_view value) {
  const std::optional<char32_t> character = FirstNonXmlCharacter(value);
  if (!character) return;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*character));
  throw RequestValueError(std::string(where) + " değeri XML'in taşıyamadığı bir karakter (" + code +
                          ") içeriyor. Hiçbir şey gönderilmedi.");
}

std::string ActionDate(const LocalTime& now) {
  char stamp[64];
  int length = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", now.year, now.month, now.day,
                             now.hour, now.minute, now.second, now.millisecond);
  std::string text(stamp, static_cast<std::size_t>(length));
  const long offset_minutes = now.utc_offset_seconds / 60;
  if (offset_minutes == 0) return text + "Z";
  const long magnitude = std::labs(offset_minutes);
  length = std::snprintf(stamp, sizeof stamp, "%c%02ld:%02ld", offset_minutes > 0 ? '+' : '-', magnitude / 60,
                         magnitude % 60);
  return text.append(stamp, static_cast<std::size_t>(length));
}

std::string SearchDay(const LocalTime& now) {
  char day[32];
  const int length = std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.year, now.month, now.day);
  return std::string(day, static_cast<std::size_t>(length));
}

std::string LoginRequestText(const std::string& transaction_id, const std::string& action_date,
                             const std::string& user_name, const std::string& password) {
  std::string out;
  OpeningLines(out, "7ccaec83-e94c-4748-8a5d-c3d1b4ec43c7", "LoginRequest");
  RequestHeader(out, 12, 16, 16, "0", transaction_id, action_date,
                {"VELMORA E FATURA GONDERIMI", "VELMORA", "VELMORA", "FATURA_GONDERME"});
  Line(out, 12, R"(<USER_NAME xmlns="">)", user_name, "</USER_NAME>");
  Line(out, 12, R"(<PASSWORD xmlns="">)", password, "</PASSWORD>");
  Line(out, 8, "</LoginRequest>");
  Line(out, 4, "</s:Body>");
  Line(out, 0, "</s:Envelope>");
  return out;
}

std::string CheckUserRequestText(const std::string& session_id, const std::string& uuid, const std::string& action_date,
                                 const std::string& product_domain, const std::string& receiver_tax_number) {
  std::string out;
  OpeningLines(out, "f70f37fd-57ab-46da-843b-5d0cbd4146de", "CheckUserRequest");
  RequestHeader(out, 12, 16, 16, session_id, uuid, action_date,
                {"E-Fatura Gönderimi", "E-Fatura Gönderimi", product_domain, "DAZIZUD GONDERIM"});
  // This template's closing lines have indents of their own and one trailing blank.
  Line(out, 9, R"(<USER xmlns="">)");
  Line(out, 13, "<IDENTIFIER>", receiver_tax_number, "</IDENTIFIER> ");
  Line(out, 7, "</USER>");
  Line(out, 3, "</CheckUserRequest>");
  Line(out, 4, "</s:Body>");
  Line(out, 0, "</s:Envelope>");
  return out;
}

std::string SendInvoiceRequestText(const SubmissionFields& fields, const std::string& document_path) {
  const std::string head = SubmissionHead(fields);
  const std::string tail = SubmissionTail();
  ReadOnlyFile document(document_path);
  std::string out;
  // Sized once for the whole text, so the Base64 is encoded in place and never copied.
  out.reserve(head.size() + Base64LinesSize(document.Size()) + tail.size());
  out.append(head);
  AppendFileBase64(document, out);
  out.append(tail);
  return out;
}

std::string GetInvoiceRequestText(const std::string& login_result, const std::string& transaction_id,
                                  const std::string& action_date, const std::string& search_day,
                                  const std::string& invoice_number) {
  return GetInvoiceRequestText(login_result, transaction_id, action_date, search_day, search_day, invoice_number);
}

std::string GetInvoiceRequestText(const std::string& login_result, const std::string& transaction_id,
                                  const std::string& action_date, const std::string& first_day,
                                  const std::string& last_day, const std::string& invoice_number) {
  std::string out;
  // This template indents by 2, 6, 10 and 14, but its transaction and time lines by 16.
  Line(out, 0, kEnvelopeStart);
  Line(out, 2, "<s:Header>");
  Line(out, 6, ActivityId("ed41b0da-c7c3-47b3-abd1-76e691973c0e"));
  Line(out, 2, "</s:Header>");
  Line(out, 2, kBodyStart);
  Line(out, 6, R"(<GetInvoiceRequest xmlns="http://tempuri.org/">)");
  RequestHeader(out, 10, 14, 16, login_result, transaction_id, action_date,
                {"E-fatura/E-Arşiv", "DOV AZOV IDIZEZUVI v1.0", "VELMORA", "CANLI"});
  Line(out, 10, R"(<INVOICE_SEARCH_KEY xmlns="">)");
  Line(out, 14, "<ID>", invoice_number, "</ID>");
  Line(out, 14, "<READ_INCLUDED>false</READ_INCLUDED> ");
  Line(out, 14, "<DIRECTION>OUT</DIRECTION>");
  Line(out, 14, "<CR_START_DATE>", first_day, "T00:00:00+03:00</CR_START_DATE>");
  Line(out, 14, "<CR_END_DATE>", last_day, "T23:59:59+03:00</CR_END_DATE>");
  Line(out, 14, "<ISARCHIVED>false</ISARCHIVED> ");
  Line(out, 10, "</INVOICE_SEARCH_KEY>");
  Line(out, 10, R"(<HEADER_ONLY xmlns="">N</HEADER_ONLY> )");
  Line(out, 10, R"(<INVOICE_CONTENT_TYPE xmlns="">PDF</INVOICE_CONTENT_TYPE>)");
  Line(out, 6, "</GetInvoiceRequest>");
  Line(out, 2, "</s:Body>");
  Line(out, 0, "</s:Envelope>");
  return out;
}

}  // namespace dazizud
