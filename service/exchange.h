// The one way every integrator operation talks to the service: the calling order of the
// transport, done in one place.
#pragma once

#include <string>
#include <string_view>

#include "service/session.h"

namespace dazizud {

// Sets the transport's URL to the session's endpoint, asks for the UTF-8 charset in the
// Content-Type, sets the SOAP action, asks for a connection of its own when
// fresh_connection is true (the invoice submission, which must never be resent on its own),
// and posts request_text. Returns the answer body's bytes exactly as they arrived (a 500
// fault included); decoding them is the caller's business. Raises whatever the transport
// raises (ESoapHttpError, EAbort).
std::string PostRequest(Session& session, std::string_view action, const std::string& request_text,
                        bool fresh_connection = false);

}  // namespace dazizud
