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

}  // namespace dazizud
