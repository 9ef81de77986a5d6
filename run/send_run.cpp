#include "run/send_run.h"

#include <exception>
#include <string>
#include <vector>

#include "files/invoice_document.h"
#include "files/outbox.h"
#include "files/output_files.h"
#include "files/settings_file.h"
#include "files/stale_temporaries.h"
#include "platform/file_kind.h"
#include "run/settings_values.h"
#include "service/invoice_submission.h"
#include "service/login.h"
#include "service/pdf_retrieval.h"
#include "service/receiver_lookup.h"
#include "service/session.h"

namespace dazizud {

namespace {

constexpr const char* kDoneCaption = "TAMAM";

void ReleaseBar(Display& display) {
  display.EnableBar();
  display.SetBarCaption(kDoneCaption);
}

// Reads alicibilgileri.ini into the receiver's tax number and the invoice number, and
// returns the lookup switch (vknvarmi), which lives only for this run. Without the file the
// switch is empty and the fields keep what they held.
std::string ReadReceiverFile(const WorkingFolder& folder, SenderState& form) {
  const std::string receiver_file = folder.ReceiverFile();
  if (!IsRegularFile(receiver_file)) return {};
  const std::vector<std::string> lines = LoadSettingsFile(receiver_file);
  form.receiver_tax_number = SettingValue(lines, "vkntckn");
  form.invoice_number = SettingValue(lines, "faturano");
  return SettingValue(lines, "vknvarmi");
}

InvoiceToSubmit SubmissionOf(const SenderState& form) {
  InvoiceToSubmit invoice;
  invoice.session_id = form.session_id;
  invoice.uuid = form.uuid;
  invoice.receiver_tax_number = form.receiver_tax_number;
  invoice.receiver_alias = form.receiver_alias;
  invoice.sender_tax_number = form.sender_tax_number;
  invoice.sender_alias = form.sender_alias;
  invoice.document_path = form.document_path;
  return invoice;
}

// Everything between the busy cursor's on and off; any failure propagates to the catch-all.
SendRunOutcome SendSteps(RunContext& run) {
  SenderState& form = run.form;
  Display& display = run.display;
  Session session{run.transport, run.clock, run.guids, run.deployment.ServiceEndpoint, run.deployment.ProductDomain};

  // 1. The receiver file. Before anything goes over the wire, a number that would put the
  // PDF outside the PDF folder stops the run, so no invoice is accepted whose PDF could not
  // be stored.
  const std::string lookup_switch = ReadReceiverFile(run.folder, form);
  CheckInvoiceNumber(run.folder, form.invoice_number);
  // No value that a request cannot carry goes out; an unreadable working folder fails here;
  // what a killed run left half-written goes.
  CheckSettingsValues(form, run.deployment);
  RemoveStaleTemporaries(run.folder, form.invoice_number);

  // 2. The login. A refused login is no failure: the integrator's refusal of the submission
  // shows it.
  const LoginVerdict login = LogIn(session, form.user_name, form.password);
  if (login.session_found) form.session_id = login.result;
  form.login_outcome = login.result_without_error_tags;
  if (login.user_not_found) display.SetStatus(kUserNotFoundStatus);

  // 3. The document: the first of the outbox, and its UUID and number by position.
  form.document_path = PickOutboxDocument(run.folder);
  if (!IsRegularFile(form.document_path)) {
    ReleaseBar(display);
    display.SetStatus(kNoDocumentStatus);
    return SendRunOutcome::NoDocument;
  }
  // A link in the outbox to a file elsewhere is refused before that file is read.
  CheckDocumentInsideOutbox(run.folder, form.document_path);
  ReadInvoiceIdentifiers(form.document_path, form.uuid, form.document_id);

  // 4. The receiver lookup, when the receiver file asks for it ("var", exactly: "Var" asks
  // for none). The raw answer is on disk before it is judged, for whoever looks into a
  // failure of the judging.
  const bool lookup = lookup_switch == "var";
  if (lookup) {
    const std::string answer = PostReceiverLookup(session, form.session_id, form.uuid, form.receiver_tax_number);
    SaveWholeFile(run.folder.LookupAnswerFile(), answer);
    const LookupResult receiver = ReadLookupAnswer(answer);
    if (receiver.listed) {
      form.receiver_alias = receiver.alias;
      form.receiver_unit = receiver.unit;
    } else {
      form.lookup_message = receiver.message;
    }
  }

  // 5. The submission. A rejection shows the integrator's description, an empty line and
  // the lookup's message, and ends the run.
  const SubmissionResult submission = SubmitInvoice(session, SubmissionOf(form));
  form.accepted = submission.accepted;
  if (!submission.accepted) {
    form.rejection_copy = submission.working_copy;
    display.SetStatus(kRejectedStatus);
    display.SetErrorText(submission.error_text);
    display.AppendErrorLine("");
    display.AppendErrorLine(form.lookup_message);
    display.StopTimer1();
    ReleaseBar(display);
    return SendRunOutcome::Rejected;
  }
  display.SetStatus(kAcceptedStatus);

  // 6. The PDF, stored under the invoice number; its Base64 text goes through the hidden
  // buffer and is written as the buffer gives it back.
  PdfContent pdf = RetrieveInvoicePdf(session, login.result, form.invoice_number);
  SaveWholeFile(run.folder.PdfPath(form.invoice_number), pdf.bytes);
  // A PDF may be hundreds of megabytes: its bytes go once stored, its text moves on.
  std::string().swap(pdf.bytes);
  display.StoreBufferText(std::move(pdf.base64));
  WritePdfTextFile(run.folder.PdfTextFile(), display.BufferText());
  ReleaseBar(display);
  display.SetStatus(kSentStatus);

  // 7. The PDF opened (or, without a lookup, the point-of-sale system's own PDF tool
  // started), and the sent document deleted last, so that every failure before it leaves
  // the document for the next start.
  run.opener.Open(lookup ? run.folder.PdfPath(form.invoice_number) : run.folder.ExternalPdfTool());
  DeleteSentDocument(form.document_path);
  return SendRunOutcome::Sent;
}

void ShowFailure(Display& display, const std::string& message) {
  ReleaseBar(display);
  display.SetStatus(kRunFailedStatus);
  // The status alone would read as a missing document whatever happened; the failure's own
  // words go below whatever the error box already holds.
  display.AppendErrorLine(message);
}

}  // namespace

SendRunOutcome RunSend(RunContext& run) {
  run.display.StopStartTimer();
  run.form.accepted = false;
  run.display.BusyCursorOn();
  SendRunOutcome outcome = SendRunOutcome::Failed;
  try {
    outcome = SendSteps(run);
  } catch (const std::exception& failure) {
    ShowFailure(run.display, failure.what());
    outcome = SendRunOutcome::Failed;
  } catch (...) {
    ShowFailure(run.display, "Unknown failure");
    outcome = SendRunOutcome::Failed;
  }
  run.display.BusyCursorOff();
  return outcome;
}

}  // namespace dazizud
