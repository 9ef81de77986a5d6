// The send run: one pass that logs in, takes the first document of the outbox, submits it
// (after looking up the receiver when the receiver file asks for it), fetches and stores the
// issued PDF, opens it, deletes the sent document and leaves the outcome on the display.
//
// Every invoice goes to the integrator at most once and is never left stuck after it was
// accepted. The rules:
// 1. One run per working folder: the run holds an exclusive lock on dazizud.lock there from
//    before it reads anything until it ends; a second start changes nothing and says so.
// 2. The start of each submission is in the send journal (run/send_journal.h) on disk before
//    its first byte leaves; a submission whose start cannot be recorded is not sent.
// 3. Identities are judged before the login: the document's UUID must have the 8-4-4-4-12
//    form, its number (cbc:ID) and the receiver file's faturano must be neither empty nor
//    hold white space. The journal compares UUIDs with the white space around them and their
//    letter case ignored.
// 4. A look-up is the PDF retrieval over a window from the day before the submission's day
//    through the day after today (a clock or zone skew near midnight). It proves one of:
//    this invoice's PDF (the answer names this UUID and ID, or names none, and its content
//    starts with "%PDF-"); "not found", only when the integrator says so clearly (its
//    not-found fault, or a search result without any invoice); the PDF of another invoice;
//    content that is no PDF; or nothing (any other fault, a time-out, an unreadable answer).
// 5. A UUID whose outcome is open (its answer was lost, or said nothing) goes to the
//    integrator again only after a look-up got the clear "not found". Anything else keeps
//    the outcome open: nothing is submitted, the document waits, the run fails.
// 6. A refusal of a submission that followed an open outcome makes the invoice disputed: the
//    integrator may hold it from before, so it is looked up at every start and never
//    submitted again. A UUID is therefore refused at most once after an open outcome, and
//    no sequence of starts can submit it again and again.
// 7. A document's life ends (its PDF stored, the document deleted) only on this invoice's
//    PDF. The PDF of another invoice, or content that is no PDF, stores, overwrites and
//    deletes nothing, on the retrieval after an acceptance as on a look-up; the journal's
//    acceptance then keeps the invoice from being submitted again.
// 8. A document whose number (cbc:ID) an invoice of another UUID with an open fate carried
//    is submitted only after a look-up of that number got the clear "not found"; so a
//    rewritten document never gives the integrator two invoices with one number.
// 9. A submission refused with nothing open before it may be sent again.
#pragma once

#include <string>

#include "run/run_context.h"

namespace dazizud {

// How a run ended; the console front end turns it into its exit status.
enum class SendRunOutcome {
  kSent,        // accepted, PDF stored and opened, document deleted
  kRejected,    // the integrator refused the submission; its description is in the error box
  kNoDocument,  // nothing to send in the outbox
  kFailed,      // any failure on the way: the catch-all's status, the failure's text in the error box
  kBusy,        // another send run holds the working folder: nothing was read, sent or changed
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
// Accepted in this run, and its PDF could not be had.
inline constexpr const char* kAcceptedPdfPendingNote =
    "Fatura entegratör tarafından alındı, ancak PDF dosyası alınamadı. Fatura tekrar gönderilmeyecek ve "
    "klasörde bekliyor; bir sonraki gönderimde PDF dosyası yeniden istenecek.";
// The submission went out and nobody can tell whether the integrator took it.
inline constexpr const char* kOutcomeUnknownNote =
    "Faturanın entegratöre ulaşıp ulaşmadığı bilinmiyor. Fatura klasörde bekliyor; bir sonraki "
    "gönderimde önce entegratörde aranacak, bulunamazsa yeniden gönderilecek.";
// A look-up got no answer that says whether the integrator holds the invoice.
inline constexpr const char* kLookupUnansweredNote =
    "Fatura entegratörde sorgulanamadı: yanıt alınamadı ya da yanıt faturanın entegratörde olup "
    "olmadığını açıkça söylemiyor.";
// The outcome stays open after a look-up that proved nothing.
inline constexpr const char* kOutcomeStillOpenNote =
    "Faturanın entegratöre ulaşıp ulaşmadığı hâlâ bilinmiyor. Fatura tekrar gönderilmedi ve klasörde "
    "bekliyor; bir sonraki gönderimde önce yeniden entegratörde aranacak.";
// A submission that followed an open outcome was refused.
inline constexpr const char* kRefusedAfterOpenNote =
    "Entegratör, sonucu bilinmeyen bir gönderimin ardından bu faturayı yeniden almayı reddetti; fatura "
    "entegratörde zaten bulunuyor olabilir. Fatura bir daha gönderilmeyecek ve klasörde bekliyor; her "
    "gönderimde entegratörde aranacak.";
// A disputed invoice was looked up and is not there (yet).
inline constexpr const char* kDisputedNote =
    "Bu faturanın yeniden gönderimi entegratör tarafından reddedilmişti ve fatura entegratörde henüz "
    "bulunamadı. Fatura bir daha gönderilmeyecek ve klasörde bekliyor; her gönderimde entegratörde "
    "aranacak. Durum sürerse entegratörünüze başvurunuz.";
// The content of a retrieval answer is no PDF.
inline constexpr const char* kNotAPdfNote =
    "Entegratörün yanıtındaki içerik bir PDF dosyası değil; hiçbir dosya kaydedilmedi, silinmedi ya da "
    "değiştirilmedi.";
// A stop request (SIGTERM, SIGINT, SIGHUP) ended the run's exchange.
inline constexpr const char* kStoppedNote = "Gönderim, programı durdurma isteği üzerine kesildi.";
// The journal could not record the start of a submission, so nothing was sent.
inline constexpr const char* kJournalFailedNote =
    "Gönderim günlüğü yazılamadığı için fatura gönderilmedi.";

// The integrator answered with the PDF of another invoice: names both.
std::string OtherInvoiceNote(const std::string& found_uuid, const std::string& found_id, const std::string& uuid,
                             const std::string& id);
// Another invoice with the document's number has an open fate, and the number's look-up did
// not clear the way: the document is not sent.
std::string SameNumberOpenNote(const std::string& id, const std::string& other_uuid);

// The lock file of the working folder.
inline constexpr const char* kRunLockFileName = "dazizud.lock";

}  // namespace dazizud
