#include "service/pdf_answer.h"

#include <cstdio>
#include <optional>

#include "service/answer_judging.h"
#include "text/base64.h"
#include "text/invoice_identity.h"
#include "text/xml_escape.h"
#include "xml/xml_reader.h"

namespace dazizud {

namespace {

constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kPdfMagic = "%PDF-";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute name in the start tag text (from "<INVOICE" to its ">"), unescaped;
// nullopt when the tag does not carry it.
std::optional<std::string> AttributeOf(std::string_view tag, std::string_view name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    const bool starts_a_name = at > 0 && IsXmlSpace(tag[at - 1]);
    std::size_t next = at + name.size();
    while (next < tag.size() && IsXmlSpace(tag[next])) ++next;
    if (!starts_a_name || next >= tag.size() || tag[next] != '=') {
      at += name.size();
      continue;
    }
    ++next;
    while (next < tag.size() && IsXmlSpace(tag[next])) ++next;
    if (next >= tag.size() || (tag[next] != '"' && tag[next] != '\'')) return std::nullopt;
    const char quote = tag[next];
    const std::size_t end = tag.find(quote, next + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return XmlUnescape(tag.substr(next + 1, end - next - 1));
  }
  return std::nullopt;
}

// The start tag of the last INVOICE element opened before the content marker at position
// content; empty when there is none.
std::string_view InvoiceTagBefore(std::string_view answer, std::size_t content) {
  std::size_t at = content;
  while (at > 0 && (at = answer.rfind("<INVOICE", at - 1)) != std::string_view::npos) {
    const std::size_t after = at + 8;
    if (after < answer.size() && (IsXmlSpace(answer[after]) || answer[after] == '>')) {
      const std::size_t close = answer.find('>', after);
      if (close == std::string_view::npos || close > content) return {};
      return answer.substr(at, close - at);
    }
    if (at == 0) break;
  }
  return {};
}

// A GetInvoiceResponse that lists no INVOICE: the other way a search answers "none".
bool IsEmptySearchResult(std::string_view answer) {
  try {
    const XmlDocument document = LoadXmlText(answer);
    if (document.root.local_name != "Envelope" || document.root.namespace_uri != kSoapEnvelopeNamespace) return false;
    const XmlNode* body = FirstChildNamed(document.root, "Body");
    const XmlNode* response = body == nullptr ? nullptr : FirstChildNamed(*body, "GetInvoiceResponse");
    return response != nullptr && FirstChildNamed(*response, "INVOICE") == nullptr;
  } catch (const Error&) {
    return false;
  }
}

// The first bytes of a content that is no PDF, as a person can compare them.
std::string FirstBytes(std::string_view bytes) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02X", i == 0 ? "" : " ", static_cast<unsigned char>(bytes[i]));
    shown += hex;
  }
  return shown;
}

PdfAnswer WithoutContent(std::string_view answer) {
  PdfAnswer judged;
  const bool not_found = IntegratorErrorCode(answer) == kInvoiceNotFoundCode || IsEmptySearchResult(answer);
  judged.finding = not_found ? PdfAnswer::Finding::kNotFound : PdfAnswer::Finding::kUnanswered;
  judged.detail = "The integrator's answer holds no PDF";
  const std::string complaint = IntegratorComplaint(answer);
  if (!complaint.empty()) judged.detail += ": " + complaint;
  return judged;
}

}  // namespace

PdfAnswer JudgePdfAnswer(std::string&& answer_text, const InvoiceIdentity& expected) {
  const std::size_t open = answer_text.find(kPdfContentOpenMarker);
  if (open == std::string::npos) return WithoutContent(answer_text);

  PdfAnswer judged;
  const std::string_view tag = InvoiceTagBefore(answer_text, open);
  judged.named_uuid = TrimXmlSpace(AttributeOf(tag, "UUID").value_or(""));
  judged.named_id = TrimXmlSpace(AttributeOf(tag, "ID").value_or(""));
  const bool other_uuid = !judged.named_uuid.empty() && !expected.uuid.empty() && !SameUuid(judged.named_uuid, expected.uuid);
  const bool other_id =
      !judged.named_id.empty() && !expected.id.empty() && !SameInvoiceNumber(judged.named_id, expected.id);
  if (other_uuid || other_id) {
    judged.finding = PdfAnswer::Finding::kOtherInvoice;
    return judged;
  }

  // The Base64 text is cut out of the answer's own storage.
  answer_text.erase(0, open + kPdfContentOpenMarker.size());
  const std::size_t close = answer_text.find(kPdfContentCloseMarker);
  answer_text.resize(close == std::string::npos ? 0 : close);
  // Characters outside ASCII are skipped by the decoder whether they are UTF-8 or Windows-1254
  // bytes, so the content decodes the same without the code-page round.
  std::string bytes = DecodeBase64Lenient(answer_text);
  if (bytes.empty()) {
    judged.finding = PdfAnswer::Finding::kNotAPdf;
    judged.detail = "The PDF in the integrator's answer is empty";
    return judged;
  }
  if (std::string_view(bytes).substr(0, kPdfMagic.size()) != kPdfMagic) {
    judged.finding = PdfAnswer::Finding::kNotAPdf;
    judged.detail = "The content of the integrator's answer is no PDF: it starts with " + FirstBytes(bytes) +
                    ", not with \"%PDF-\"";
    return judged;
  }
  judged.finding = PdfAnswer::Finding::kFound;
  judged.pdf.bytes = std::move(bytes);
  judged.pdf.base64 = std::move(answer_text);
  return judged;
}

}  // namespace dazizud
