#include "service/exchange.h"

namespace dazizud {

std::string PostRequest(Session& session, std::string_view action, const std::string& request_text,
                        bool fresh_connection) {
  SoapTransport& transport = session.transport;
  transport.SetURL(session.endpoint);
  transport.SetUseUTF8InHeader(true);
  transport.SetSoapAction(std::string(action));
  transport.SetFreshConnection(fresh_connection);
  std::string answer;
  transport.Execute(request_text, answer);
  return answer;
}

}  // namespace dazizud
