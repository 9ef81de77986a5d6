// The invoice submission (SendInvoiceRequest): hands the document to the integrator and
// reads its verdict.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_stamp.h"

#include "service/session.h"

namespace dazizud {

// What goes into the submission besides the session's stamp and product domain.
struct InvoiceToSubmit {
  std::string session_id;
  std::string uuid;                 // the document's UUID, also the transaction id
  std::string receiver_tax_number;  // alici_vkntkcn
  std::string receiver_alias;       // usermail: the lookup's alias, or empty
  std::string sender_tax_number;    // vergino
  std::string sender_alias;         // from_mail, without "urn:mail:"
  std::string document_path;        // Dosya: its bytes travel unchanged, as Base64
  // The document's stamp when its identifiers were read: a document that is no longer the
  // one read is not sent (service/submission_body.h). Not compared when absent.
  std::optional<FileStamp> document_stamp;
};

struct SubmissionResult {
  bool accepted = false;  // Basarili
  // Not accepted, and the answer says nothing either way: empty, not UTF-8, not the
  // service's XML, and neither an error code nor a SOAP fault in it. The integrator may have
  // taken the invoice; only a look-up can tell.
  bool inconclusive = false;
  // Rejected only: the integrator's description passed through the system's code page, as
  // the error box shows it (JudgeSubmissionAnswer's description).
  std::string error_text;
  // Rejected only: the integrator's error code (the text of ERROR_CODE), empty without one.
  std::string error_code;
  // Rejected only: the answer with its long-description tags marked (hatamesaji).
  std::string working_copy;
  // The answer decoded as UTF-8 (the empty text when it was not valid UTF-8).
  std::string answer;
};

// Posts SendInvoiceRequest on a connection of its own, so a dying connection can never make
// the invoice go out twice, and judges the answer with JudgeSubmissionAnswer: accepted only
// on positive evidence. The document is read and encoded while the request leaves
// (service/submission_body.h). Raises what the transport raises; FileOpenError or
// DocumentChangedError when the document cannot be opened or is no longer the one whose
// identifiers were read (nothing is sent then); InOutError or DocumentChangedError when it
// cannot be read or changes while it leaves (the request then ends before it is complete).
// before_sending runs once the request is ready, right before its first byte may leave (the
// send journal records the start there); when it raises, nothing is sent and its failure
// propagates.
SubmissionResult SubmitInvoice(Session& session, const InvoiceToSubmit& invoice,
                               const std::function<void()>& before_sending = {});

}  // namespace dazizud
