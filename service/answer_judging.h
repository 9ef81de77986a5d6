// How the sender reads the integrator's answers to the lookup, the submission and the PDF
// retrieval. Every function here is pure: it takes the answer as decoded UTF-8 text (the
// empty text when the body was not valid UTF-8) and touches no file, window or network.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.h"

namespace dazizud {

// An answer of the integrator that cannot be used (no PDF in it, for instance).
class AnswerError : public Error {
 public:
  using Error::Error;
};

// The message kept when the integrator lists nobody under the receiver's tax number.
inline constexpr std::string_view kNobodyListedMessage =
    "Alıcı vergi numarası mükellef listesinde bulunamadı. E-Fatura Mükellefi olmayabilir. "
    "Faturayı \u201CEARSIVFATURA\u201D olarak yeniden düzenleyiniz.";

// ---- Receiver lookup -------------------------------------------------------------------

struct LookupVerdict {
  bool listed = false;  // false: the response element has no child nodes at all
  std::string alias;    // the chosen USER entry's alias (child 1), trimmed; empty when not listed
  std::string unit;     // the chosen entry's unit (child 5), trimmed
};

// Passes the text through the system's code page and back (characters it lacks become "?"),
// parses it and walks Envelope/Body/CheckUserResponse/USER: the first entry whose unit is "PK"
// is chosen, else the last entry. Raises XmlError when the text is not well-formed, has a
// document type declaration, has no Body or no CheckUserResponse (a fault's description is
// named), or when the response has child nodes but no USER entry; ListIndexError when an entry
// lacks child 1 or 5 or those have no child node; XmlError when such a first child node is an
// element that does not hold a single text.
LookupVerdict JudgeLookupAnswer(std::string_view answer_text);

// Removes every leading and trailing character whose code is at most that of the space.
std::string TrimControlAndSpace(std::string_view text);

// ---- Invoice submission ----------------------------------------------------------------

// The exact marker of the integrator's error code; a rejection has text after it.
inline constexpr std::string_view kErrorCodeMarker = "<ERROR_CODE xmlns=\"\">";

struct SubmissionVerdict {
  bool accepted = false;
  // Rejected only: the answer holds neither an error code nor a SOAP fault's description
  // (the description is then one of the two texts below), so it proves no refusal either.
  bool inconclusive = false;
  // Rejected only: the answer with its long-description tags replaced by "|" and "]".
  std::string working_copy;
  // Rejected only: the text between the first "|" and the next "]" of working_copy; when that
  // is empty, the SOAP fault's faultstring; when that is empty too and the answer holds no
  // error code, one of the two texts below. May still be empty (an error code without any
  // description). Not yet passed through the code page.
  std::string description;
};

// The descriptions of a rejection the integrator did not explain itself.
inline constexpr std::string_view kUnreadableSubmissionAnswer =
    "Entegratörün yanıtı boş ya da geçerli bir UTF-8 metni değil.";
inline constexpr std::string_view kUnconfirmedSubmission =
    "Entegratörün yanıtı gönderimi doğrulamıyor (yanıtta SendInvoiceResponse yok).";

// Accepted only on positive evidence: no error-code marker followed by any text, and the text
// is a SOAP envelope whose Body holds a SendInvoiceResponse element. Anything else (a fault,
// the empty text, text that does not parse) is a rejection.
SubmissionVerdict JudgeSubmissionAnswer(std::string_view answer_text);

// True when the error-code marker occurs and at least one character follows its first
// occurrence.
bool HasErrorCode(std::string_view answer_text);

// Every "<ERROR_LONG_DES xmlns="">" replaced by "|" and every "</ERROR_LONG_DES>" by "]".
std::string MarkLongDescription(std::string_view answer_text);

// The description in a marked text: everything after the first "|" (the whole text when there
// is none), up to the first "]" after that; empty when no "]" follows.
std::string CutErrorDescription(std::string_view marked_text);

// The faultstring of a SOAP fault answer (Envelope/Body/Fault/faultstring); empty when the
// text does not parse or is no fault.
std::string FaultString(std::string_view answer_text);

// ---- What the integrator complained of ------------------------------------------------

// The long description of an answer that carries one, else the SOAP fault's faultstring;
// empty when the answer holds neither.
std::string IntegratorComplaint(std::string_view answer_text);

// The error code of an answer that carries one ("<ERROR_CODE xmlns="">" up to the next
// "<"), trimmed; empty when it holds none.
std::string IntegratorErrorCode(std::string_view answer_text);

}  // namespace dazizud
