// The send run: one pass that logs in, takes the first document of the outbox, submits it
// (after looking up the receiver when the receiver file asks for it), fetches and stores the
// issued PDF, opens it, deletes the sent document and leaves the outcome on the display.
#pragma once

#include "run/run_context.h"

namespace dazizud {

// How a run ended; the console front end turns it into its exit status.
enum class SendRunOutcome {
  Sent,        // accepted, PDF stored and opened, document deleted
  Rejected,    // the integrator refused the submission; its description is in the error box
  NoDocument,  // nothing to send in the outbox
  Failed,      // any failure on the way: the catch-all's status, the failure's text in the error box
};

// The send run, started once by the start timer (the window's Btn_TestClick). Never raises:
// every failure ends in the catch-all status with the failure's own message appended to the
// error box. On every path the bottom bar ends enabled with the caption "TAMAM" and the
// busy cursor off. run.form holds the fields the run filled (invoice_number, document_path,
// uuid, document_id, session_id, accepted, ...).
SendRunOutcome RunSend(RunContext& run);

// The status texts of a run, each set in one place of send_run.cpp.
inline constexpr const char* kUserNotFoundStatus = "Kullanıcı bulunamadı.";
inline constexpr const char* kNoDocumentStatus = "Gönderilecek dosya bulunamadı";
inline constexpr const char* kAcceptedStatus = "Gönderim Başarılı.";
inline constexpr const char* kRejectedStatus = "Dosya gönderimde hata var.";
inline constexpr const char* kSentStatus = "Gönderim başarılı. Dosya indirildi.";
// The catch-all's status text.
inline constexpr const char* kRunFailedStatus =
    "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz.";

}  // namespace dazizud
