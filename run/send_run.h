// The send run: one pass that logs in, takes the first document of the outbox, submits it
// (after looking up the receiver when the receiver file asks for it), fetches and stores the
// issued PDF, opens it, deletes the sent document and leaves the outcome on the display.
//
// Every invoice goes to the integrator at most once and is never left stuck after it was
// accepted:
// - One run per working folder: the run holds an exclusive lock on dazizud.lock there from
//   before it reads anything until it ends; a second start changes nothing and says so.
// - Each submission is recorded in the send journal (run/send_journal.h), its start on disk
//   before the first byte leaves.
// - When the answer to a submission is lost (connection closed, stall, time-out, an answer
//   that says nothing), the run looks the invoice up with the PDF retrieval: found, it
//   finishes as a success; not found, it fails and the journal says the outcome is unknown.
// - When the journal says the picked document (same UUID) was accepted, or its outcome is
//   unknown, the run looks it up before anything is submitted: found, it finishes and says
//   the invoice had been sent earlier; accepted but not found, it fails and keeps the
//   document; unknown and not found, it submits. A rejected submission may be sent again.
#pragma once

#include "run/run_context.h"

namespace dazizud {

// How a run ended; the console front end turns it into its exit status.
enum class SendRunOutcome {
  Sent,        // accepted, PDF stored and opened, document deleted
  Rejected,    // the integrator refused the submission; its description is in the error box
  NoDocument,  // nothing to send in the outbox
  Failed,      // any failure on the way: the catch-all's status, the failure's text in the error box
  Busy,        // another send run holds the working folder: nothing was read, sent or changed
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
// Another send run holds the working folder.
inline constexpr const char* kBusyStatus = "Başka bir gönderim sürüyor. Lütfen bekleyiniz.";

// Lines the run adds to the error box about an invoice's fate.
// Found by the look-up at the start of a run: the journal knew of an earlier submission.
inline constexpr const char* kSentEarlierNote =
    "Bu fatura daha önce gönderilmiş ve entegratör tarafından alınmıştı; tekrar gönderilmedi, "
    "PDF dosyası entegratörden indirildi.";
// Found by the look-up right after the submission's answer was lost.
inline constexpr const char* kFoundAfterLostAnswerNote =
    "Entegratörün yanıtı alınamadı, ancak fatura entegratörde bulundu: gönderim tamamlandı.";
// The journal says accepted, and the integrator has no PDF of it yet.
inline constexpr const char* kAcceptedWithoutPdfNote =
    "Bu fatura daha önce gönderilmiş ve entegratör tarafından alınmıştı, ancak PDF dosyası henüz "
    "alınamadı. Fatura tekrar gönderilmeyecek ve klasörde bekliyor; lütfen daha sonra yeniden deneyiniz.";
// The submission went out and nobody can tell whether the integrator took it.
inline constexpr const char* kOutcomeUnknownNote =
    "Faturanın entegratöre ulaşıp ulaşmadığı bilinmiyor. Fatura klasörde bekliyor; bir sonraki "
    "gönderimde önce entegratörde aranacak, bulunamazsa yeniden gönderilecek.";
// A stop request (SIGTERM, SIGINT, SIGHUP) ended the run's exchange.
inline constexpr const char* kStoppedNote = "Gönderim, programı durdurma isteği üzerine kesildi.";
// The journal could not record the start of a submission, so nothing was sent.
inline constexpr const char* kJournalFailedNote =
    "Gönderim günlüğü yazılamadığı için fatura gönderilmedi.";

// The lock file of the working folder.
inline constexpr const char* kRunLockFileName = "dazizud.lock";

}  // namespace dazizud
