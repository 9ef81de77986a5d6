// The one way every integrator operation talks to the service: the calling order of the
// transport, done in one place.
#pragma once

#include <string>
#include <string_view>

#include "service/session.h"

namespace dazizud {

// Posts request_text to the session's endpoint under the SOAP action, with the UTF-8 charset
// named in the Content-Type, on a connection of its own when fresh_connection is true (the
// invoice submission, which must never be resent on its own). Returns the answer body's bytes
// exactly as they arrived (a 500 fault included); decoding them is the caller's business.
// Raises whatever the transport raises (SoapHttpError, of kind kAborted after a stop request).
std::string PostRequest(Session& session, std::string_view action, const std::string& request_text,
                        bool fresh_connection = false);

// The same with a body made while it is sent, always on a connection of its own (such a body
// cannot be sent a second time). Raises also what body raises.
std::string PostRequest(Session& session, std::string_view action, RequestBodySource& body);

// The same as the first with the answer handed to answer as it arrives. Raises also what
// answer raises.
void PostRequest(Session& session, std::string_view action, const std::string& request_text, AnswerSink& answer);

}  // namespace dazizud
