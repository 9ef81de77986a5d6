#include "service/pdf_answer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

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

PdfAnswerReader::PdfAnswerReader(InvoiceIdentity expected, PdfContentOutput& output)
    : expected_(std::move(expected)), output_(output) {}

void PdfAnswerReader::Take(std::string_view bytes) {
  const std::string_view text = utf8_.Feed(bytes);
  switch (phase_) {
    case Phase::kHead:
      TakeHead(text);
      break;
    case Phase::kContent:
      TakeContent(text);
      break;
    case Phase::kAfterContent:
    case Phase::kOtherInvoice:
    case Phase::kHeadTooLong:
      break;  // only its UTF-8 still counts
  }
}

void PdfAnswerReader::TakeHead(std::string_view text) {
  // The marker may straddle the pieces: the search starts where a new one could begin.
  const std::size_t from = head_.size() < kPdfContentOpenMarker.size() ? 0 : head_.size() - kPdfContentOpenMarker.size() + 1;
  head_.append(text);
  const std::size_t open = head_.find(kPdfContentOpenMarker, from);
  if (open == std::string::npos) {
    if (head_.size() > kMaxBytesBeforePdf) {
      phase_ = Phase::kHeadTooLong;
      std::string().swap(head_);
    }
    return;
  }
  const std::string_view tag = InvoiceTagBefore(head_, open);
  judged_.named_uuid = TrimXmlSpace(AttributeOf(tag, "UUID").value_or(""));
  judged_.named_id = TrimXmlSpace(AttributeOf(tag, "ID").value_or(""));
  const bool other_uuid =
      !judged_.named_uuid.empty() && !expected_.uuid.empty() && !SameUuid(judged_.named_uuid, expected_.uuid);
  const bool other_id =
      !judged_.named_id.empty() && !expected_.id.empty() && !SameInvoiceNumber(judged_.named_id, expected_.id);
  if (other_uuid || other_id) {
    phase_ = Phase::kOtherInvoice;
    return;
  }
  phase_ = Phase::kContent;
  const std::string rest = head_.substr(open + kPdfContentOpenMarker.size());
  std::string().swap(head_);
  TakeContent(rest);
}

// The close marker is found however the pieces cut it: bytes that may begin it are carried
// to the next piece, never given on before it is known that they do not.
void PdfAnswerReader::TakeContent(std::string_view text) {
  if (!carry_.empty()) {
    if (text.size() < kPdfContentCloseMarker.size()) {
      const std::string joined = carry_ + std::string(text);
      carry_.clear();
      ScanContent(joined);
      return;
    }
    // A marker that begins in the carried bytes ends within the piece's first bytes.
    const std::string joint = carry_ + std::string(text.substr(0, kPdfContentCloseMarker.size() - 1));
    if (const std::size_t close = joint.find(kPdfContentCloseMarker); close != std::string::npos) {
      Emit(std::string_view(joint).substr(0, close));
      carry_.clear();
      phase_ = Phase::kAfterContent;
      return;
    }
    Emit(carry_);
    carry_.clear();
  }
  ScanContent(text);
}

void PdfAnswerReader::ScanContent(std::string_view text) {
  if (const std::size_t close = text.find(kPdfContentCloseMarker); close != std::string_view::npos) {
    Emit(text.substr(0, close));
    phase_ = Phase::kAfterContent;
    return;
  }
  std::size_t cut = text.size() - std::min(text.size(), kPdfContentCloseMarker.size() - 1);
  // Whole characters only: the output may turn them into another encoding.
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  Emit(text.substr(0, cut));
  carry_.assign(text.substr(cut));
}

void PdfAnswerReader::Emit(std::string_view text) {
  if (text.empty()) return;
  output_.TakeText(text);
  // Characters outside ASCII are skipped by the decoder whether they are UTF-8 or
  // Windows-1254 bytes, so the content decodes the same without the code-page round.
  decoded_.clear();
  decoder_.Decode(text, decoded_);
  if (decoded_.empty()) return;
  if (first_bytes_.size() < 8) first_bytes_.append(decoded_.substr(0, 8 - first_bytes_.size()));
  content_bytes_ += decoded_.size();
  output_.TakeBytes(decoded_);
}

PdfAnswer PdfAnswerReader::Finish() {
  // An answer that is not UTF-8 throughout counts as the empty text: it holds nothing.
  if (!utf8_.EndsValid()) return WithoutContent("");
  switch (phase_) {
    case Phase::kHead:
      return WithoutContent(head_);
    case Phase::kHeadTooLong: {
      PdfAnswer judged;
      judged.detail = "The integrator's answer holds more than " + std::to_string(kMaxBytesBeforePdf >> 20) +
                      " MiB before its PDF";
      return judged;
    }
    case Phase::kOtherInvoice:
      judged_.finding = PdfAnswer::Finding::kOtherInvoice;
      return judged_;
    case Phase::kContent:  // no close marker: the content is empty
    case Phase::kAfterContent:
      break;
  }
  if (phase_ == Phase::kContent || content_bytes_ == 0) {
    judged_.finding = PdfAnswer::Finding::kNotAPdf;
    judged_.detail = "The PDF in the integrator's answer is empty";
    return judged_;
  }
  if (std::string_view(first_bytes_).substr(0, kPdfMagic.size()) != kPdfMagic) {
    judged_.finding = PdfAnswer::Finding::kNotAPdf;
    judged_.detail = "The content of the integrator's answer is no PDF: it starts with " + FirstBytes(first_bytes_) +
                     ", not with \"%PDF-\"";
    return judged_;
  }
  judged_.finding = PdfAnswer::Finding::kFound;
  return judged_;
}

PdfAnswer JudgePdfAnswer(std::string_view answer_bytes, const InvoiceIdentity& expected, PdfContentOutput& output) {
  PdfAnswerReader reader(expected, output);
  reader.Take(answer_bytes);
  return reader.Finish();
}

}  // namespace dazizud
