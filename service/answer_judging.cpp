#include "service/answer_judging.h"

#include <optional>

#include "platform/code_page.h"
#include "text/base64.h"
#include "text/markers.h"
#include "xml/xml_errors.h"
#include "xml/xml_reader.h"

namespace dazizud {

namespace {

constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kLongDescriptionOpen = "<ERROR_LONG_DES xmlns=\"\">";
constexpr std::string_view kLongDescriptionClose = "</ERROR_LONG_DES>";

// Judging must never fail on an answer that does not parse: such an answer is simply not the
// positive evidence a submission needs.
std::optional<XmlDocument> TryLoad(std::string_view text) {
  try {
    return LoadXmlText(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// The Body of a SOAP 1.1 envelope, or null when the document is no such envelope.
const XmlNode* EnvelopeBody(const XmlDocument& document) {
  const XmlNode& envelope = document.root;
  if (envelope.local_name != "Envelope" || envelope.namespace_uri != kSoapEnvelopeNamespace) return nullptr;
  return FirstChildNamed(envelope, "Body");
}

std::string FaultStringInBody(const XmlNode& body) {
  const XmlNode* fault = FirstChildNamed(body, "Fault");
  const XmlNode* faultstring = fault == nullptr ? nullptr : FirstChildNamed(*fault, "faultstring");
  if (faultstring == nullptr) return {};
  try {
    return NodeText(*faultstring);
  } catch (const Error&) {
    return {};  // a faultstring with markup inside says nothing we could show
  }
}

std::string WithComplaint(std::string message, std::string_view answer_text) {
  const std::string complaint = IntegratorComplaint(answer_text);
  if (!complaint.empty()) message += ": " + complaint;
  return message;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size()) {
    result.append(text, start, found - start);
    result.append(to);
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

}  // namespace

std::string TrimControlAndSpace(std::string_view text) {
  // Bytes of multi-byte UTF-8 sequences are all above 0x7F, so trimming bytes up to 0x20
  // trims exactly the characters up to the space.
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

LookupVerdict JudgeLookupAnswer(std::string_view answer_text) {
  // The answer is parsed after a round trip through the system's 8-bit code page, as on the
  // point-of-sale system's Windows; the characters it loses are lost on every system, so an
  // alias compares the same wherever the sender runs.
  const XmlDocument document = LoadXmlText(ThroughSystemCodePage(answer_text));
  const XmlNode* body = FirstChildNamed(document.root, "Body");
  if (body == nullptr) throw XmlError(WithComplaint("The lookup answer has no \"Body\" element", answer_text));
  const XmlNode* response = FirstChildNamed(*body, "CheckUserResponse");
  if (response == nullptr) {
    throw XmlError(WithComplaint("The lookup answer has no \"CheckUserResponse\" element", answer_text));
  }

  LookupVerdict verdict;
  verdict.listed = !response->children.empty();
  bool walked_an_entry = false;
  for (const XmlNode& child : response->children) {
    if (!child.IsElement() || (child.qualified_name != "USER" && child.local_name != "USER")) continue;
    walked_an_entry = true;
    verdict.alias = TrimControlAndSpace(NodeText(ChildAt(ChildAt(child, 1), 0)));
    verdict.unit = TrimControlAndSpace(NodeText(ChildAt(ChildAt(child, 5), 0)));
    if (verdict.unit == "PK") break;
  }
  if (verdict.listed && !walked_an_entry) {
    throw XmlError("The lookup answer's \"CheckUserResponse\" element holds no \"USER\" entry");
  }
  return verdict;
}

std::string IntegratorComplaint(std::string_view answer_text) {
  const MarkedText long_description = TextBetween(answer_text, kLongDescriptionOpen, kLongDescriptionClose);
  if (long_description.found && !long_description.text.empty()) return long_description.text;
  return FaultString(answer_text);
}

std::string IntegratorErrorCode(std::string_view answer_text) {
  const std::size_t at = answer_text.find(kErrorCodeMarker);
  if (at == std::string_view::npos) return {};
  std::string_view code = answer_text.substr(at + kErrorCodeMarker.size());
  code = code.substr(0, code.find('<'));
  return TrimControlAndSpace(code);
}

bool HasErrorCode(std::string_view answer_text) {
  const std::size_t at = answer_text.find(kErrorCodeMarker);
  return at != std::string_view::npos && at + kErrorCodeMarker.size() < answer_text.size();
}

std::string MarkLongDescription(std::string_view answer_text) {
  std::string marked(answer_text);
  ReplaceAll(marked, kLongDescriptionOpen, "|");
  ReplaceAll(marked, kLongDescriptionClose, "]");
  return marked;
}

std::string CutErrorDescription(std::string_view marked_text) {
  const std::size_t bar = marked_text.find('|');
  if (bar != std::string_view::npos) marked_text.remove_prefix(bar + 1);
  const std::size_t bracket = marked_text.find(']');
  if (bracket == std::string_view::npos) return {};
  return std::string(marked_text.substr(0, bracket));
}

std::string FaultString(std::string_view answer_text) {
  const std::optional<XmlDocument> document = TryLoad(answer_text);
  if (!document) return {};
  const XmlNode* body = EnvelopeBody(*document);
  return body == nullptr ? std::string() : FaultStringInBody(*body);
}

SubmissionVerdict JudgeSubmissionAnswer(std::string_view answer_text) {
  SubmissionVerdict verdict;
  const bool has_error_code = HasErrorCode(answer_text);
  const std::optional<XmlDocument> document = TryLoad(answer_text);
  const XmlNode* body = document ? EnvelopeBody(*document) : nullptr;
  if (!has_error_code && body != nullptr && FirstChildNamed(*body, "SendInvoiceResponse") != nullptr) {
    verdict.accepted = true;
    return verdict;
  }
  verdict.working_copy = MarkLongDescription(answer_text);
  verdict.description = CutErrorDescription(verdict.working_copy);
  if (verdict.description.empty() && body != nullptr) verdict.description = FaultStringInBody(*body);
  // Without an error code the answer was refused only for lacking the acceptance itself; say
  // so, or the error box would stay blank over an answer that could not even be read.
  if (verdict.description.empty() && !has_error_code) {
    verdict.inconclusive = true;
    verdict.description = answer_text.empty() ? kUnreadableSubmissionAnswer : kUnconfirmedSubmission;
  }
  return verdict;
}

}  // namespace dazizud
