#include "run/recovery.h"

#include <optional>
#include <string>
#include <utility>

#include "service/answer_judging.h"
#include "service/pdf_retrieval.h"
#include "text/invoice_identity.h"

namespace dazizud {

namespace {

// The look-up of the invoice at the integrator. A failed exchange proves nothing: it is an
// answer that says nothing.
RetrievedPdf LookUp(const Sending& sending, std::string_view submission_day, const InvoiceIdentity& expected) {
  try {
    return RetrieveInvoicePdf(sending.session, sending.login.result, sending.run.form.invoice_number, expected,
                              PdfTargetsOf(sending.run), submission_day, PdfSearch::kAroundSubmission);
  } catch (const std::exception&) {
    RetrievedPdf unanswered;
    unanswered.detail = NoteOfCurrentFailure().words;
    return unanswered;
  }
}

// Ends the run without this invoice's PDF: what was found instead, then what becomes of the
// invoice, then (through the catch-all) the answer's own words. Nothing is stored or deleted.
[[noreturn]] void EndWithoutThePdf(Display& display, const PdfAnswer& answer, const SenderState& form,
                                   const std::string& fate) {
  const std::string finding = FindingNote(answer, form);
  if (!finding.empty()) display.AppendErrorLine(finding);
  display.AppendErrorLine(fate);
  throw AnswerError(FindingFailure(answer));
}

}  // namespace

// The line that says what a retrieval found instead of this invoice's PDF; empty for "not
// found", which needs no words of its own.
std::string FindingNote(const PdfAnswer& answer, const SenderState& form) {
  switch (answer.finding) {
    case PdfAnswer::Finding::kOtherInvoice:
      return OtherInvoiceNote(answer.named_uuid, answer.named_id, form.uuid, form.document_id);
    case PdfAnswer::Finding::kNotAPdf:
      return kNotAPdfNote;
    case PdfAnswer::Finding::kUnanswered:
      return kLookupUnansweredNote;
    case PdfAnswer::Finding::kFound:
    case PdfAnswer::Finding::kNotFound:
      break;
  }
  return {};
}

// The failure's own words for the catch-all's line.
std::string FindingFailure(const PdfAnswer& answer) {
  if (answer.finding == PdfAnswer::Finding::kOtherInvoice) {
    return "The integrator's answer holds the PDF of another invoice (UUID=" + answer.named_uuid +
           ", ID=" + answer.named_id + ")";
  }
  return answer.detail;
}

// After an answer that was lost or said nothing: the invoice looked up at the integrator and,
// when it is there, finished as sent. nullopt when the look-up did not find it, so the caller
// ends the run with the outcome open.
std::optional<SendRunOutcome> FinishIfIntegratorHasIt(const Sending& sending, const std::string& submission_day,
                                                      const char* how_found) {
  RunContext& run = sending.run;
  RetrievedPdf answer = LookUp(sending, submission_day, IdentityOf(run.form));
  if (answer.finding != PdfAnswer::Finding::kFound) {
    const std::string finding = FindingNote(answer, run.form);
    if (!finding.empty()) run.display.AppendErrorLine(finding);
    return std::nullopt;
  }
  run.form.accepted = true;
  sending.journal.TryWrite(JournalEvent::kRecovered, {}, how_found);
  run.display.AppendErrorLine(kFoundAfterLostAnswerNote);
  return FinishSentInvoice(sending, std::move(answer.pdf));
}

namespace {

// A document whose number an invoice of another UUID with an open fate carried: the number is
// looked up first. nullopt when the integrator said clearly it holds no invoice of that
// number, so the document may go; the run finishes when the integrator holds this very UUID.
std::optional<SendRunOutcome> ClearTheNumber(const Sending& sending, const std::vector<JournalEntry>& entries) {
  RunContext& run = sending.run;
  const std::optional<PastSubmission> other = OpenInvoiceWithSameId(entries, run.form.document_id, run.form.uuid);
  if (!other) return std::nullopt;
  RetrievedPdf answer = LookUp(sending, other->submission_day, IdentityOf(run.form));
  if (answer.finding == PdfAnswer::Finding::kNotFound) {
    sending.journal.TryWrite(JournalEvent::kNotFound, {}, "the number, open under UUID " + other->subject.uuid);
    return std::nullopt;
  }
  if (answer.finding == PdfAnswer::Finding::kFound && SameUuid(answer.named_uuid, run.form.uuid)) {
    run.form.accepted = true;
    sending.journal.TryWrite(JournalEvent::kRecovered, {}, "found by its number");
    run.display.AppendErrorLine(kSentEarlierNote);
    return FinishSentInvoice(sending, std::move(answer.pdf));
  }
  if (answer.finding == PdfAnswer::Finding::kFound) {
    // The answer does not say whose PDF it is: it proves this invoice no more than the other.
    answer.finding = PdfAnswer::Finding::kOtherInvoice;
    answer.named_uuid.assign(1, '?');
  }
  EndWithoutThePdf(run.display, answer, run.form, SameNumberOpenNote(run.form.document_id, other->subject.uuid));
}

}  // namespace

// What the journal knows of this document, before it could go out a second time. An invoice
// it records as accepted, open or disputed is looked up first: found, the run finishes it as
// sent. Open and clearly not found, nullopt: it never arrived and may be submitted. Anything
// else ends the run with the document kept and nothing submitted.
std::optional<SendRunOutcome> ResumeFromJournal(const Sending& sending, bool& follows_open) {
  RunContext& run = sending.run;
  using State = PastSubmission::State;
  const std::vector<JournalEntry> entries = sending.journal.Entries();
  const PastSubmission past = PastSubmissionOf(entries, run.form.uuid);
  if (past.state == State::kNone || past.state == State::kRejected) return ClearTheNumber(sending, entries);

  RetrievedPdf answer = LookUp(sending, past.submission_day, IdentityOf(run.form));
  if (answer.finding == PdfAnswer::Finding::kFound) {
    run.form.accepted = true;
    sending.journal.TryWrite(JournalEvent::kRecovered, {}, "found at the start of a run");
    run.display.AppendErrorLine(kSentEarlierNote);
    return FinishSentInvoice(sending, std::move(answer.pdf));
  }
  if (past.state == State::kUnknown && answer.finding == PdfAnswer::Finding::kNotFound) {
    sending.journal.TryWrite(JournalEvent::kNotFound, {}, "looked up at the start of a run");
    follows_open = true;
    return std::nullopt;
  }
  const char* fate = past.state == State::kAccepted   ? kAcceptedWithoutPdfNote
                     : past.state == State::kDisputed ? kDisputedNote
                                                     : kOutcomeStillOpenNote;
  EndWithoutThePdf(run.display, answer, run.form, fate);
}

std::string OtherInvoiceNote(const std::string& found_uuid, const std::string& found_id, const std::string& uuid,
                             const std::string& id) {
  return "Entegratör, aranan numarayla başka bir faturanın PDF dosyasını verdi (UUID=" + found_uuid + ", ID=" +
         found_id + "); bu belge (UUID=" + uuid + ", ID=" + id +
         ") ona ait değil. Hiçbir dosya kaydedilmedi, silinmedi ya da değiştirilmedi.";
}

std::string SameNumberOpenNote(const std::string& id, const std::string& other_uuid) {
  return "Bu fatura numarasıyla (ID=" + id + ") daha önce başka bir fatura (UUID=" + other_uuid +
         ") gönderilmiş ve sonucu kesinleşmemişti; entegratör o numarada fatura olmadığını açıkça "
         "söylemeden bu belge gönderilmeyecek. Belge klasörde bekliyor.";
}

}  // namespace dazizud
