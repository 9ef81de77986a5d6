// The system's requests to stop a program (SIGTERM, SIGINT and SIGHUP on Linux; Ctrl+C,
// Ctrl+Break, closing the console and log-off or shut-down on Windows), turned into a call
// the program chooses, so a run told to stop can end its exchange cleanly, remove its
// temporaries and report, instead of dying in the middle of a write.
#pragma once

namespace dazizud {

// From now on a stop request calls on_stop(context) and is otherwise ignored (the program
// keeps running until it ends by itself). on_stop runs inside a signal handler on Linux and
// on a thread of the system's on Windows: it may only set atomic flags (such as
// SoapTransport::Abort). Call once, before the run starts.
void CallOnStopRequest(void (*on_stop)(void* context), void* context);

// Whether a stop request has arrived since CallOnStopRequest.
bool StopRequested();

}  // namespace dazizud
