#include "run/send_run.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/invoice_document.h"
#include "files/outbox.h"
#include "files/output_files.h"
#include "files/settings_file.h"
#include "files/stale_temporaries.h"
#include "platform/file_kind.h"
#include "platform/folder_listing.h"
#include "platform/path_join.h"
#include "platform/run_lock.h"
#include "run/identity_check.h"
#include "run/send_journal.h"
#include "run/settings_values.h"
#include "service/answer_judging.h"
#include "service/invoice_submission.h"
#include "service/login.h"
#include "service/pdf_retrieval.h"
#include "text/invoice_identity.h"
#include "service/receiver_lookup.h"
#include "service/request_texts.h"
#include "service/session.h"
#include "service/soap_errors.h"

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

// The run's record of the invoice it works on. Only the start of a submission must reach the
// journal (it is what makes a lost answer recoverable); every later line is a help to the
// next start and to a support person, and a run never fails for want of one.
class InvoiceJournal {
 public:
  InvoiceJournal(const WorkingFolder& folder, Clock& clock) : journal_(folder.Root()), clock_(clock) {}

  void About(JournalSubject subject) { subject_ = std::move(subject); }
  std::vector<JournalEntry> Entries() const { return journal_.Entries(); }

  void Write(JournalEvent event, const std::string& code = {}, const std::string& note = {}) const {
    JournalEntry entry;
    entry.time = JournalTime(clock_.Now());
    entry.event = event;
    entry.subject = subject_;
    entry.code = code;
    entry.note = note;
    journal_.Write(entry);
  }

  void TryWrite(JournalEvent event, const std::string& code = {}, const std::string& note = {}) const {
    try {
      Write(event, code, note);
    } catch (const std::exception&) {
      // Nothing to do: the next start reads the lines that did reach the disk.
    }
  }

 private:
  SendJournal journal_;
  Clock& clock_;
  JournalSubject subject_;
};

// What the failure being handled says, for a journal line, and whether it was a stop request.
struct FailureNote {
  std::string words;  // its message; a failed exchange's without the endpoint and action
  bool stop_requested = false;
};

// Call only while a std::exception is being handled.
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

// The end of every run in which the integrator holds the invoice: the PDF stored under the
// invoice number, its Base64 text through the hidden buffer into pdfdosyasi.txt, the PDF
// opened (or, without a lookup, the point-of-sale system's own PDF tool started), and the
// document deleted last, so that every failure before it leaves the document for the next
// start, which finds the invoice again instead of submitting it.
SendRunOutcome FinishSentInvoice(RunContext& run, const InvoiceJournal& journal, PdfContent pdf, bool lookup) {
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
  run.opener.Open(lookup ? run.folder.PdfPath(form.invoice_number) : run.folder.ExternalPdfTool());
  DeleteSentDocument(form.document_path);
  if (!IsRegularFile(form.document_path)) journal.TryWrite(JournalEvent::kDocumentDeleted);
  return SendRunOutcome::kSent;
}

void ShowRejection(Display& display, const SubmissionResult& submission, const SenderState& form) {
  display.SetStatus(kRejectedStatus);
  display.SetErrorText(submission.error_text);
  display.AppendErrorLine("");
  display.AppendErrorLine(form.lookup_message);
  display.StopTimer1();
  ReleaseBar(display);
}

// What the steps after the login share.
struct Sending {
  RunContext& run;
  Session& session;
  const LoginVerdict& login;
  const InvoiceJournal& journal;
  bool lookup;  // the receiver file asked for the receiver lookup ("var")
};

// The look-up of the invoice at the integrator. A failed exchange proves nothing: it is an
// answer that says nothing.
PdfAnswer LookUp(const Sending& sending, std::string_view submission_day, const InvoiceIdentity& expected) {
  try {
    return RetrieveInvoicePdf(sending.session, sending.login.result, sending.run.form.invoice_number, expected,
                              submission_day, PdfSearch::kAroundSubmission);
  } catch (const std::exception&) {
    PdfAnswer unanswered;
    unanswered.detail = NoteOfCurrentFailure().words;
    return unanswered;
  }
}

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

// Ends the run without this invoice's PDF: what was found instead, then what becomes of the
// invoice, then (through the catch-all) the answer's own words. Nothing is stored or deleted.
[[noreturn]] void EndWithoutThePdf(Display& display, const PdfAnswer& answer, const SenderState& form,
                                   const std::string& fate) {
  const std::string finding = FindingNote(answer, form);
  if (!finding.empty()) display.AppendErrorLine(finding);
  display.AppendErrorLine(fate);
  throw AnswerError(FindingFailure(answer));
}

// After an answer that was lost or said nothing: the invoice looked up at the integrator and,
// when it is there, finished as sent. nullopt when the look-up did not find it, so the caller
// ends the run with the outcome open.
std::optional<SendRunOutcome> FinishIfIntegratorHasIt(const Sending& sending, const std::string& submission_day,
                                                      const char* how_found) {
  RunContext& run = sending.run;
  PdfAnswer answer = LookUp(sending, submission_day, IdentityOf(run.form));
  if (answer.finding != PdfAnswer::Finding::kFound) {
    const std::string finding = FindingNote(answer, run.form);
    if (!finding.empty()) run.display.AppendErrorLine(finding);
    return std::nullopt;
  }
  run.form.accepted = true;
  sending.journal.TryWrite(JournalEvent::kRecovered, {}, how_found);
  run.display.AppendErrorLine(kFoundAfterLostAnswerNote);
  return FinishSentInvoice(run, sending.journal, std::move(answer.pdf), sending.lookup);
}

// A document whose number an invoice of another UUID with an open fate carried: the number is
// looked up first. nullopt when the integrator said clearly it holds no invoice of that
// number, so the document may go; the run finishes when the integrator holds this very UUID.
std::optional<SendRunOutcome> ClearTheNumber(const Sending& sending, const std::vector<JournalEntry>& entries) {
  RunContext& run = sending.run;
  const std::optional<PastSubmission> other = OpenInvoiceWithSameId(entries, run.form.document_id, run.form.uuid);
  if (!other) return std::nullopt;
  PdfAnswer answer = LookUp(sending, other->submission_day, IdentityOf(run.form));
  if (answer.finding == PdfAnswer::Finding::kNotFound) {
    sending.journal.TryWrite(JournalEvent::kNotFound, {}, "the number, open under UUID " + other->subject.uuid);
    return std::nullopt;
  }
  if (answer.finding == PdfAnswer::Finding::kFound && SameUuid(answer.named_uuid, run.form.uuid)) {
    run.form.accepted = true;
    sending.journal.TryWrite(JournalEvent::kRecovered, {}, "found by its number");
    run.display.AppendErrorLine(kSentEarlierNote);
    return FinishSentInvoice(run, sending.journal, std::move(answer.pdf), sending.lookup);
  }
  if (answer.finding == PdfAnswer::Finding::kFound) {
    // The answer does not say whose PDF it is: it proves this invoice no more than the other.
    answer.finding = PdfAnswer::Finding::kOtherInvoice;
    answer.named_uuid.assign(1, '?');
  }
  EndWithoutThePdf(run.display, answer, run.form, SameNumberOpenNote(run.form.document_id, other->subject.uuid));
}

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

  PdfAnswer answer = LookUp(sending, past.submission_day, IdentityOf(run.form));
  if (answer.finding == PdfAnswer::Finding::kFound) {
    run.form.accepted = true;
    sending.journal.TryWrite(JournalEvent::kRecovered, {}, "found at the start of a run");
    run.display.AppendErrorLine(kSentEarlierNote);
    return FinishSentInvoice(run, sending.journal, std::move(answer.pdf), sending.lookup);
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

// The receiver lookup. The raw answer is on disk before it is judged, for whoever looks into a
// failure of the judging.
void LookUpReceiver(RunContext& run, Session& session) {
  SenderState& form = run.form;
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

// The PDF right after the acceptance, searched from the day of the submission (today, unless
// the run crossed midnight). Whatever keeps it from being stored leaves the document, and the
// journal's acceptance keeps the next start from submitting it again.
SendRunOutcome FetchPdfOfAcceptedInvoice(const Sending& sending, const std::string& submission_day) {
  RunContext& run = sending.run;
  PdfAnswer answer;
  try {
    answer = RetrieveInvoicePdf(sending.session, sending.login.result, run.form.invoice_number, IdentityOf(run.form),
                                submission_day, PdfSearch::kSinceSubmission);
  } catch (const std::exception&) {
    run.display.AppendErrorLine(kAcceptedPdfPendingNote);
    throw;
  }
  if (answer.finding != PdfAnswer::Finding::kFound) {
    if (answer.finding == PdfAnswer::Finding::kNotFound) answer.finding = PdfAnswer::Finding::kUnanswered;
    const std::string finding = FindingNote(answer, run.form);
    // "Could not be looked up" says nothing here: the invoice is accepted, its PDF pending.
    if (answer.finding != PdfAnswer::Finding::kUnanswered) run.display.AppendErrorLine(finding);
    run.display.AppendErrorLine(kAcceptedPdfPendingNote);
    throw AnswerError(FindingFailure(answer));
  }
  return FinishSentInvoice(run, sending.journal, std::move(answer.pdf), sending.lookup);
}

// The submission, its start on disk in the journal before its first byte leaves, then the
// PDF of an accepted invoice. A lost answer, or one that neither confirms nor refuses, is
// looked up before the run gives up on it. follows_open: an earlier submission of this UUID
// has an open outcome, which a look-up just found clearly not at the integrator.
SendRunOutcome SubmitAndFinish(const Sending& sending, bool follows_open) {
  RunContext& run = sending.run;
  SenderState& form = run.form;
  Display& display = run.display;
  bool sent = false;
  std::string submission_day;
  SubmissionResult submission;
  try {
    submission = SubmitInvoice(sending.session, SubmissionOf(form), [&] {
      submission_day = SearchDay(run.clock.Now());
      try {
        sending.journal.Write(JournalEvent::kSubmissionStarted);
      } catch (const std::exception&) {
        display.AppendErrorLine(kJournalFailedNote);
        throw;
      }
      sent = true;
    });
  } catch (const std::exception&) {
    if (!sent) throw;
    // The request went out and its answer did not come back: the integrator may hold the
    // invoice. A stop request ends the run at once; the next start looks it up instead.
    const FailureNote note = NoteOfCurrentFailure();
    sending.journal.TryWrite(JournalEvent::kAnswerLost, {}, note.words);
    const bool stopped = note.stop_requested;
    if (!stopped) {
      if (auto outcome = FinishIfIntegratorHasIt(sending, submission_day, "found after the answer was lost")) {
        return *outcome;
      }
    }
    sending.journal.TryWrite(JournalEvent::kOutcomeUnknown);
    if (stopped) display.AppendErrorLine(kStoppedNote);
    display.AppendErrorLine(kOutcomeUnknownNote);
    throw;
  }

  form.accepted = submission.accepted;
  if (!submission.accepted) {
    if (submission.inconclusive) {
      // An answer that neither confirms nor refuses is as good as lost.
      sending.journal.TryWrite(JournalEvent::kAnswerLost, {}, submission.error_text);
      if (auto outcome = FinishIfIntegratorHasIt(sending, submission_day, "found after an answer that said nothing")) {
        return *outcome;
      }
      sending.journal.TryWrite(JournalEvent::kOutcomeUnknown);
    } else {
      // With nothing open before it, the next start may submit the document again; after an
      // open outcome the journal makes the invoice disputed: looked up, never sent again.
      sending.journal.TryWrite(JournalEvent::kRejected, submission.error_code, submission.error_text);
    }
    // The integrator's description, an empty line and the lookup's message.
    form.rejection_copy = submission.working_copy;
    ShowRejection(display, submission, form);
    if (submission.inconclusive) display.AppendErrorLine(kOutcomeUnknownNote);
    if (follows_open && !submission.inconclusive) {
      display.AppendErrorLine(kRefusedAfterOpenNote);
      return SendRunOutcome::kFailed;
    }
    return SendRunOutcome::kRejected;
  }
  sending.journal.TryWrite(JournalEvent::kAccepted);
  display.SetStatus(kAcceptedStatus);
  return FetchPdfOfAcceptedInvoice(sending, submission_day);
}

// The document to send, before anything goes over the wire: its path, and, when there is
// one, its identifiers, judged (with the receiver file's number) so that an invoice the
// journal could not recognise again is never sent. False when the outbox holds nothing.
bool PrepareDocument(RunContext& run) {
  SenderState& form = run.form;
  form.document_path = PickOutboxDocument(run.folder);
  if (!IsRegularFile(form.document_path)) return false;
  CheckReceiverInvoiceNumber(form.invoice_number);
  // A link in the outbox to a file elsewhere is refused before that file is read.
  CheckDocumentInsideOutbox(run.folder, form.document_path);
  ReadInvoiceIdentifiers(form.document_path, form.uuid, form.document_id);
  CheckDocumentIdentity(form.document_path, form.uuid, form.document_id);
  return true;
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
  const bool lookup = lookup_switch == "var";  // exact: "Var" asks for no lookup
  // No value that a request cannot carry goes out; an unreadable working folder fails here;
  // what a killed run left half-written goes (the run lock keeps every other run away).
  CheckSettingsValues(form, run.deployment);
  RemoveStaleTemporaries(run.folder, form.invoice_number);

  // 2. The document: the first of the outbox, and its UUID and number by position.
  const bool have_document = PrepareDocument(run);

  // 3. The login. A refused login is no failure: the integrator's refusal of the submission
  // shows it.
  const LoginVerdict login = LogIn(session, form.user_name, form.password);
  if (login.session_found) form.session_id = login.result;
  form.login_outcome = login.result_without_error_tags;
  if (login.user_not_found) display.SetStatus(kUserNotFoundStatus);
  if (!have_document) {
    ReleaseBar(display);
    display.SetStatus(kNoDocumentStatus);
    return SendRunOutcome::kNoDocument;
  }

  InvoiceJournal journal(run.folder, run.clock);
  journal.About({form.uuid, form.document_id, form.invoice_number});
  const Sending sending{run, session, login, journal, lookup};

  // 4. What the journal knows of this document, and of its number.
  bool follows_open = false;
  if (auto outcome = ResumeFromJournal(sending, follows_open)) return *outcome;

  // 5. The receiver lookup, when the receiver file asks for it.
  if (lookup) LookUpReceiver(run, session);

  // 6. The submission and, once accepted, the PDF.
  return SubmitAndFinish(sending, follows_open);
}

// The run lock of the working folder; null when another run holds it. A lock that cannot be
// made in a working folder that cannot be read (missing, a file, no permission) is reported as
// that folder's failure, the same words the outbox's listing uses.
std::unique_ptr<RunLock> TakeRunLock(const WorkingFolder& folder) {
  try {
    return RunLock::TryTake(JoinPath(folder.Root(), kRunLockFileName));
  } catch (const FileCreateError&) {
    ListFolderNames(folder.Root());  // raises FolderReadError when the folder is the cause
    throw;
  }
}

void ShowFailure(Display& display, const std::string& message) {
  ReleaseBar(display);
  display.SetStatus(kRunFailedStatus);
  // The status alone would read as a missing document whatever happened; the failure's own
  // words go below whatever the error box already holds.
  display.AppendErrorLine(message);
}

}  // namespace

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

SendRunOutcome RunSend(RunContext& run) {
  run.display.StopStartTimer();
  run.form.accepted = false;
  run.display.BusyCursorOn();
  SendRunOutcome outcome = SendRunOutcome::kFailed;
  try {
    // Before anything is read or sent: one run per working folder, to its end.
    const std::unique_ptr<RunLock> lock = TakeRunLock(run.folder);
    if (lock) {
      outcome = SendSteps(run);
    } else {
      ReleaseBar(run.display);
      run.display.SetStatus(kBusyStatus);
      outcome = SendRunOutcome::kBusy;
    }
  } catch (const std::exception& failure) {
    ShowFailure(run.display, failure.what());
    outcome = SendRunOutcome::kFailed;
  } catch (...) {
    ShowFailure(run.display, "Unknown failure");
    outcome = SendRunOutcome::kFailed;
  }
  run.display.BusyCursorOff();
  return outcome;
}

}  // namespace dazizud
