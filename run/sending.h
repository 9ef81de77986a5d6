// What the steps of a send run share once the document is known: the run, the session, the
// login's verdict, the run's record of the invoice in the journal and the lookup switch; and
// the one end of every run in which the integrator holds the invoice.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run/run_context.h"
#include "run/send_journal.h"
#include "run/send_run.h"
#include "service/login.h"
#include "service/pdf_answer.h"
#include "service/pdf_retrieval.h"
#include "service/staged_pdf.h"
#include "service/session.h"

namespace dazizud {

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

// What the steps after the login share.
struct Sending {
  RunContext& run;
  Session& session;
  const LoginVerdict& login;
  const InvoiceJournal& journal;
  bool lookup;  // the receiver file asked for the receiver lookup ("var")
};

// What the failure being handled says, for a journal line, and whether it was a stop request.
struct FailureNote {
  std::string words;  // its message; a failed exchange's without the endpoint and action
  bool stop_requested = false;
};

// Call only while a std::exception is being handled.
FailureNote NoteOfCurrentFailure();

InvoiceIdentity IdentityOf(const SenderState& form);

// Where this run's PDF and its Base64 text go: the PDF folder under the receiver file's
// invoice number, and pdfdosyasi.txt.
PdfTargets PdfTargetsOf(const RunContext& run);

// The bottom bar enabled with the caption "TAMAM": where every run ends.
void ReleaseBar(Display& display);

// The end of every run in which the integrator holds the invoice: the PDF, staged while its
// answer arrived, put in place under the invoice number, then its Base64 text as
// pdfdosyasi.txt, the PDF
// opened (or, without a lookup, the point-of-sale system's own PDF tool started), and the
// document deleted last, so that every failure before it leaves the document for the next
// start, which finds the invoice again instead of submitting it.
SendRunOutcome FinishSentInvoice(const Sending& sending, StagedPdf pdf);

}  // namespace dazizud
