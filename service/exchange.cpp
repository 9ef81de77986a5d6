/*
 * Offers three ways to post to the session's endpoint, each filling one transport request with
 * UTF-8 named in the Content-Type.
 */
#include "service/exchange.h"

namespace dazizud {

std::string PostRequest(Session& session, std::string_view action, const std::string& request_text,
                        bool fresh_connection) {
  return session.transport.Post({.url = session.endpoint,
                                 .action = std::string(action),
                                 .body = request_text,
                                 .utf8_in_header = true,
                                 .fresh_connection = fresh_connection});
}

// The body comes from body_source while it is sent, so the string body stays empty and a fresh
// connection is forced, because such a body cannot be sent a second time.
std::string PostRequest(Session& session, std::string_view action, RequestBodySource& body) {
  return session.transport.Post({.url = session.endpoint,
                                 .action = std::string(action),
                                 .body = {},
                                 .body_source = &body,
                                 .utf8_in_header = true,
                                 .fresh_connection = true});
}

// The answer is handed to the sink as it arrives, and this form always rides a kept connection.
void PostRequest(Session& session, std::string_view action, const std::string& request_text, AnswerSink& answer) {
  session.transport.Post({.url = session.endpoint,
                          .action = std::string(action),
                          .body = request_text,
                          .utf8_in_header = true,
                          .fresh_connection = false},
                         answer);
}

}  // namespace dazizud
