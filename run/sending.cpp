/*
 * Helpers for the steps of a send run: the bar every run ends with, the journal's reading of the
 * failure being handled, and the closing sequence when the integrator holds the invoice.
 */
#include "run/sending.h"

#include "files/output_files.h"
#include "platform/file_kind.h"
#include "service/soap_errors.h"

namespace dazizud {

namespace {

constexpr const char* kDoneCaption = "TAMAM";

}  // namespace

void ReleaseBar(Display& display) {
  display.EnableBar();
  display.SetBarCaption(kDoneCaption);
}

// Rethrowing the exception in flight picks its type: a failed SOAP exchange gives its summary and
// whether it was aborted, which is the stop request; any other std::exception gives its what()
// text.
FailureNote NoteOfCurrentFailure() {
  try {
    throw;
  } catch (const SoapHttpError& failure) {
    return {failure.Summary(), failure.kind() == ExchangeFailureKind::kAborted};
  } catch (const std::exception& failure) {
    return {failure.what()};
  }
}

InvoiceIdentity IdentityOf(const SenderState& form) { return {form.uuid, form.document_id}; }

PdfTargets PdfTargetsOf(const RunContext& run) {
  return {run.folder.PdfPath(run.form.invoice_number), run.folder.PdfTextFile()};
}

SendRunOutcome FinishSentInvoice(const Sending& sending, StagedPdf pdf) {
  RunContext& run = sending.run;
  const InvoiceJournal& journal = sending.journal;
  SenderState& form = run.form;
  Display& display = run.display;
  // Both files were written while the answer arrived; they take their places now, the PDF
  // first.
  pdf.CommitPdf();
  journal.TryWrite(JournalEvent::kPdfStored);
  pdf.CommitText();
  ReleaseBar(display);
  display.SetStatus(kSentStatus);
  // Without the receiver lookup, the external PDF tool is opened instead of the stored PDF.
  run.opener.Open(sending.lookup ? run.folder.PdfPath(form.invoice_number) : run.folder.ExternalPdfTool());
  DeleteSentDocument(form.document_path);
  if (!IsRegularFile(form.document_path)) journal.TryWrite(JournalEvent::kDocumentDeleted);
  return SendRunOutcome::kSent;
}

}  // namespace dazizud
