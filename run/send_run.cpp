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
#include "platform/run_lock.h"
#include "run/send_journal.h"
#include "run/settings_values.h"
#include "service/answer_judging.h"
#include "service/invoice_submission.h"
#include "service/login.h"
#include "service/pdf_retrieval.h"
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
  PastSubmission Past() const { return PastSubmissionOf(journal_.Entries(), subject_.uuid); }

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

// A failure's words without the endpoint and action the transport appends, short enough for
// a journal line.
std::string ShortNote(const std::string& message) {
  const std::size_t url = message.find(" - URL:");
  return url == std::string::npos ? message : message.substr(0, url);
}

// Looks for the invoice at the integrator; nullopt when it was not found or could not be
// asked (the caller tells which matters).
std::optional<PdfContent> LookUpInvoice(Session& session, const std::string& login_result,
                                        const std::string& invoice_number, const std::string& submission_day) {
  try {
    return RetrieveInvoicePdf(session, login_result, invoice_number, submission_day);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The end of every run in which the integrator holds the invoice: the PDF stored under the
// invoice number, its Base64 text through the hidden buffer into pdfdosyasi.txt, the PDF
// opened (or, without a lookup, the point-of-sale system's own PDF tool started), and the
// document deleted last, so that every failure before it leaves the document for the next
// start, which finds the invoice again instead of submitting it.
SendRunOutcome FinishSentInvoice(RunContext& run, const InvoiceJournal& journal, PdfContent pdf, bool lookup) {
  SenderState& form = run.form;
  Display& display = run.display;
  SaveWholeFile(run.folder.PdfPath(form.invoice_number), pdf.bytes);
  journal.TryWrite(JournalEvent::PdfStored);
  // A PDF may be hundreds of megabytes: its bytes go once stored, its text moves on.
  std::string().swap(pdf.bytes);
  display.StoreBufferText(std::move(pdf.base64));
  WritePdfTextFile(run.folder.PdfTextFile(), display.BufferText());
  ReleaseBar(display);
  display.SetStatus(kSentStatus);
  run.opener.Open(lookup ? run.folder.PdfPath(form.invoice_number) : run.folder.ExternalPdfTool());
  DeleteSentDocument(form.document_path);
  if (!IsRegularFile(form.document_path)) journal.TryWrite(JournalEvent::DocumentDeleted);
  return SendRunOutcome::Sent;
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

// After an answer that was lost or said nothing: the invoice looked up at the integrator and,
// when it is there, finished as sent. nullopt when the integrator does not have it (or could
// not be asked), so the caller ends the run with the outcome open.
std::optional<SendRunOutcome> FinishIfIntegratorHasIt(const Sending& sending, const std::string& submission_day,
                                                      const char* how_found) {
  RunContext& run = sending.run;
  std::optional<PdfContent> pdf =
      LookUpInvoice(sending.session, sending.login.result, run.form.invoice_number, submission_day);
  if (!pdf) return std::nullopt;
  run.form.accepted = true;
  sending.journal.TryWrite(JournalEvent::Recovered, {}, how_found);
  run.display.AppendErrorLine(kFoundAfterLostAnswerNote);
  return FinishSentInvoice(run, sending.journal, std::move(*pdf), sending.lookup);
}

// What the journal knows of this document, before it could go out a second time. An invoice
// it records as accepted, or whose outcome stayed open, is looked up first: found, the run
// finishes it as sent; accepted but not found, the run fails and keeps the document (the PDF
// is only not ready yet); open and not found, nullopt: it never arrived and is submitted.
std::optional<SendRunOutcome> ResumeFromJournal(const Sending& sending) {
  RunContext& run = sending.run;
  const PastSubmission past = sending.journal.Past();
  if (past.state != PastSubmission::State::Accepted && past.state != PastSubmission::State::Unknown) {
    return std::nullopt;
  }
  const bool accepted = past.state == PastSubmission::State::Accepted;
  std::optional<PdfContent> pdf;
  try {
    pdf = RetrieveInvoicePdf(sending.session, sending.login.result, run.form.invoice_number, past.submission_day);
  } catch (const AnswerError&) {
    // The integrator answered without the invoice.
    if (!accepted) return std::nullopt;
    run.display.AppendErrorLine(kAcceptedWithoutPdfNote);
    throw;
  } catch (const std::exception&) {
    // The integrator could not be asked: nothing is submitted while the answer is open.
    run.display.AppendErrorLine(accepted ? kAcceptedWithoutPdfNote : kOutcomeUnknownNote);
    throw;
  }
  run.form.accepted = true;
  sending.journal.TryWrite(JournalEvent::Recovered, {}, "found at the start of a run");
  run.display.AppendErrorLine(kSentEarlierNote);
  return FinishSentInvoice(run, sending.journal, std::move(*pdf), sending.lookup);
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

// The submission, its start on disk in the journal before its first byte leaves, then the
// PDF of an accepted invoice. A lost answer, or one that neither confirms nor refuses, is
// looked up before the run gives up on it.
SendRunOutcome SubmitAndFinish(const Sending& sending) {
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
        sending.journal.Write(JournalEvent::SubmissionStarted);
      } catch (const std::exception&) {
        display.AppendErrorLine(kJournalFailedNote);
        throw;
      }
      sent = true;
    });
  } catch (const std::exception& failure) {
    if (!sent) throw;
    // The request went out and its answer did not come back: the integrator may hold the
    // invoice. A stop request ends the run at once; the next start looks it up instead.
    sending.journal.TryWrite(JournalEvent::AnswerLost, {}, ShortNote(failure.what()));
    const bool stopped = dynamic_cast<const EAbort*>(&failure) != nullptr;
    if (!stopped) {
      if (auto outcome = FinishIfIntegratorHasIt(sending, submission_day, "found after the answer was lost")) {
        return *outcome;
      }
    }
    sending.journal.TryWrite(JournalEvent::OutcomeUnknown);
    if (stopped) display.AppendErrorLine(kStoppedNote);
    display.AppendErrorLine(kOutcomeUnknownNote);
    throw;
  }

  form.accepted = submission.accepted;
  if (!submission.accepted) {
    if (submission.inconclusive) {
      // An answer that neither confirms nor refuses is as good as lost.
      sending.journal.TryWrite(JournalEvent::AnswerLost, {}, submission.error_text);
      if (auto outcome = FinishIfIntegratorHasIt(sending, submission_day, "found after an answer that said nothing")) {
        return *outcome;
      }
      sending.journal.TryWrite(JournalEvent::OutcomeUnknown);
    } else {
      // The next start may submit the document again.
      sending.journal.TryWrite(JournalEvent::Rejected, submission.error_code, submission.error_text);
    }
    // The integrator's description, an empty line and the lookup's message.
    form.rejection_copy = submission.working_copy;
    ShowRejection(display, submission, form);
    if (submission.inconclusive) display.AppendErrorLine(kOutcomeUnknownNote);
    return SendRunOutcome::Rejected;
  }
  sending.journal.TryWrite(JournalEvent::Accepted);
  display.SetStatus(kAcceptedStatus);

  // The PDF, searched from the day of the submission (today, unless the run crossed
  // midnight). A failure from here on leaves the document, and the journal's acceptance
  // keeps the next start from submitting it again.
  return FinishSentInvoice(
      run, sending.journal,
      RetrieveInvoicePdf(sending.session, sending.login.result, form.invoice_number, submission_day), sending.lookup);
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

  InvoiceJournal journal(run.folder, run.clock);
  journal.About({form.uuid, form.document_id, form.invoice_number});
  const Sending sending{run, session, login, journal, lookup};

  // 4. What the journal knows of this document.
  if (auto outcome = ResumeFromJournal(sending)) return *outcome;

  // 5. The receiver lookup, when the receiver file asks for it.
  if (lookup) LookUpReceiver(run, session);

  // 6. The submission and, once accepted, the PDF.
  return SubmitAndFinish(sending);
}

// The run lock of the working folder; null when another run holds it. A lock that cannot be
// made in a working folder that cannot be read (missing, a file, no permission) is reported as
// that folder's failure, the same words the outbox's listing uses.
std::unique_ptr<RunLock> TakeRunLock(const WorkingFolder& folder) {
  try {
    return RunLock::TryTake(folder.Root() + "/" + kRunLockFileName);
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

SendRunOutcome RunSend(RunContext& run) {
  run.display.StopStartTimer();
  run.form.accepted = false;
  run.display.BusyCursorOn();
  SendRunOutcome outcome = SendRunOutcome::Failed;
  try {
    // Before anything is read or sent: one run per working folder, to its end.
    const std::unique_ptr<RunLock> lock = TakeRunLock(run.folder);
    if (lock) {
      outcome = SendSteps(run);
    } else {
      ReleaseBar(run.display);
      run.display.SetStatus(kBusyStatus);
      outcome = SendRunOutcome::Busy;
    }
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
