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

// The send run, started once by the start timer. Never raises: every failure ends in the
// catch-all status with the failure's own message appended to the error box. On every path
// the bottom bar ends enabled with the caption "TAMAM" and the busy cursor off. run.form
// holds the fields the run filled (FaturaNo, Dosya, UUID, ID, sessionid, Basarili, ...).
SendRunOutcome Btn_TestClick(RunContext& run);

// The catch-all's status text.
inline constexpr const char* kRunFailedStatus =
    "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz.";

}  // namespace dazizud
