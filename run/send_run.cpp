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
#include "run/recovery.h"
#include "run/sending.h"
#include "run/send_journal.h"
#include "run/settings_values.h"
#include "service/answer_judging.h"
#include "service/invoice_submission.h"
#include "service/login.h"
#include "platform/file_stamp.h"
#include "service/pdf_retrieval.h"
#include "service/receiver_lookup.h"
#include "service/request_texts.h"
#include "service/session.h"
#include "service/soap_errors.h"
#include "text/invoice_identity.h"

namespace dazizud {

namespace {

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
  invoice.document_stamp = form.document_stamp;
  return invoice;
}

void ShowRejection(Display& display, const SubmissionResult& submission, const SenderState& form) {
  display.SetStatus(kRejectedStatus);
  display.SetErrorText(submission.error_text);
  display.AppendErrorLine("");
  display.AppendErrorLine(form.lookup_message);
  display.StopTimer1();
  ReleaseBar(display);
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
  RetrievedPdf answer;
  try {
    answer = RetrieveInvoicePdf(sending.session, sending.login.result, run.form.invoice_number, IdentityOf(run.form),
                                PdfTargetsOf(run), submission_day, PdfSearch::kSinceSubmission);
  } catch (const std::exception&) {
    run.display.AppendErrorLine(kAcceptedPdfPendingNote);
    throw;
  }
  if (answer.finding != PdfAnswer::Finding::kFound) {
    // Another invoice's PDF, or no PDF at all, is named; "not found" or "could not be looked
    // up" say nothing here: the invoice is accepted and only its PDF is pending.
    if (answer.finding == PdfAnswer::Finding::kOtherInvoice || answer.finding == PdfAnswer::Finding::kNotAPdf) {
      run.display.AppendErrorLine(FindingNote(answer, run.form));
    }
    run.display.AppendErrorLine(kAcceptedPdfPendingNote);
    throw AnswerError(FindingFailure(answer));
  }
  return FinishSentInvoice(sending, std::move(answer.pdf));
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
  // Taken before the read: a document written during the read, or after it, is not the one
  // read and is never sent under these identifiers.
  form.document_stamp = StampOfFile(form.document_path);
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
