// What a send run does with the integrator's answer to a look-up: it acts only on proof about
// this very invoice (the rules head run/send_run.h). Found, the invoice is finished as sent;
// otherwise the line that says what was found instead, and what becomes of the invoice.
#pragma once

#include <optional>
#include <string>

#include "run/sending.h"
#include "service/pdf_answer.h"

namespace dazizud {

// The line that says what a retrieval found instead of this invoice's PDF; empty for "not
// found", which needs no words of its own.
std::string FindingNote(const PdfAnswer& answer, const SenderState& form);

// The answer's own words for the catch-all's line.
std::string FindingFailure(const PdfAnswer& answer);

// After an answer that was lost or said nothing: the invoice looked up and, when the
// integrator has it, finished as sent. nullopt when it was not found (its finding's line is
// on the display), so the caller ends the run with the outcome open.
std::optional<SendRunOutcome> FinishIfIntegratorHasIt(const Sending& sending, const std::string& submission_day,
                                                      const char* how_found);

// What the journal knows of this document and of its number, before it could go out (again).
// Returns the run's outcome when a look-up found the invoice; nullopt when it may be
// submitted (follows_open is then set when an earlier submission's outcome was open and the
// integrator said clearly it does not hold the invoice). Raises, with the lines that say why
// on the display, when nothing may be submitted.
std::optional<SendRunOutcome> ResumeFromJournal(const Sending& sending, bool& follows_open);

}  // namespace dazizud
