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

SendRunOutcome FinishSentInvoice(const Sending& sending, PdfContent pdf) {
  RunContext& run = sending.run;
  const InvoiceJournal& journal = sending.journal;
  SenderState& form = run.form;
  Display& display = run.display;
  SaveWholeFile(run.folder.PdfPath(form.invoice_number), pdf.bytes);
  journal.TryWrite(JournalEvent::kPdfStored);
  // A PDF may be hundreds of megabytes: its bytes go once stored, its text moves on.
  std::string().swap(pdf.bytes);
  display.StoreBufferText(std::move(pdf.base64));
  WritePdfTextFile(run.folder.PdfTextFile(), display.BufferText());
  ReleaseBar(display);
  display.SetStatus(kSentStatus);
  run.opener.Open(sending.lookup ? run.folder.PdfPath(form.invoice_number) : run.folder.ExternalPdfTool());
  DeleteSentDocument(form.document_path);
  if (!IsRegularFile(form.document_path)) journal.TryWrite(JournalEvent::kDocumentDeleted);
  return SendRunOutcome::kSent;
}

}  // namespace dazizud
