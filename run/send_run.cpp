#include "run/send_run.h"

#include <exception>
#include <string>
#include <vector>

#include "files/existing_file.h"
#include "files/invoice_document.h"
#include "files/outbox.h"
#include "files/output_files.h"
#include "files/settings_file.h"
#include "service/operations.h"

namespace dazizud {

namespace {

constexpr const char* kNoDocumentStatus = "Gönderilecek dosya bulunamadı";
constexpr const char* kSentStatus = "Gönderim başarılı. Dosya indirildi.";
constexpr const char* kDoneCaption = "TAMAM";

void ReleaseBar(Display& display) {
  display.EnableBar();
  display.SetBarCaption(kDoneCaption);
}

// Everything between the busy cursor's on and off; any failure propagates to the catch-all.
SendRunOutcome SendSteps(RunContext& run) {
  SenderState& form = run.form;
  Display& display = run.display;

  // The lookup switch lives only for this run; without a receiver file it stays empty and
  // the receiver fields keep what they held.
  std::string vknvarmi;
  const std::string receiver_file = run.folder.ReceiverFile();
  if (IsExistingFile(receiver_file)) {
    const std::vector<std::string> lines = LoadSettingsFile(receiver_file);
    form.alici_vkntkcn = SettingValue(lines, "vkntckn");
    form.FaturaNo = SettingValue(lines, "faturano");
    vknvarmi = SettingValue(lines, "vknvarmi");
  }
  // Before anything goes over the wire: a number that would put the PDF outside the PDF
  // folder stops the run here, so no invoice is accepted whose PDF could not be stored.
  CheckInvoiceNumber(form.FaturaNo);

  // A refused login is no failure: the integrator's refusal of the submission shows it.
  const auto login_result = Login(run, form.user, form.pass);

  form.Dosya = PickOutboxDocument(run.folder);
  if (!IsExistingFile(form.Dosya)) {
    ReleaseBar(display);
    display.SetStatus(kNoDocumentStatus);
    return SendRunOutcome::NoDocument;
  }
  ReadInvoiceIdentifiers(form.Dosya, form.UUID, form.ID);

  const bool lookup = vknvarmi == "var";  // exact: "Var" asks for no lookup
  if (lookup) CheckUser(run, login_result, form.alici_vkntkcn);

  SendInvoice(run, login_result, form.Dosya);
  if (form.Basarili != 1) {
    ReleaseBar(display);  // the submission has already set its status and error text
    return SendRunOutcome::Rejected;
  }

  // The text goes through the hidden buffer and is written as the buffer gives it back.
  const std::string pdf_text = GetInvoicePdf(run, login_result, form.FaturaNo);
  display.StoreBufferText(pdf_text);
  WritePdfTextFile(run.folder.PdfTextFile(), display.BufferText());
  ReleaseBar(display);
  display.SetStatus(kSentStatus);

  run.opener.Open(lookup ? run.folder.PdfPath(form.FaturaNo) : run.folder.ExternalPdfTool());
  // Last, so that every failure before it leaves the document for the next start.
  DeleteSentDocument(form.Dosya);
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

SendRunOutcome Btn_TestClick(RunContext& run) {
  run.display.StopStartTimer();
  run.form.Basarili = 0;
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
