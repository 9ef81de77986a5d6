// The receiver lookup (CheckUserRequest): which alias the integrator has registered for the
// receiver's tax number. Two steps, so the caller can keep the raw answer (mukellef1.xml)
// before anything judges it.
#pragma once

#include <string>
#include <string_view>

#include "service/session.h"

namespace dazizud {

// Posts CheckUserRequest with session_id and uuid in the request header (the lookup carries
// the document's UUID as its transaction id) and the receiver's tax number. Returns the
// answer body's bytes as they arrived. Raises what the transport raises.
std::string PostReceiverLookup(Session& session, const std::string& session_id, const std::string& uuid,
                               const std::string& receiver_tax_number);

struct LookupResult {
  // False when the integrator lists nobody under the number; alias and unit are then empty
  // and message holds kNobodyListedMessage, which the error box shows under a rejection.
  bool listed = false;
  std::string alias;  // the chosen entry's alias, e.g. "urn:mail:defaultpk@aaa.example"
  std::string unit;   // the chosen entry's unit ("PK" is chosen first)
  std::string message;
};

// Decodes the raw answer as UTF-8 (the empty text when invalid) and judges it with
// JudgeLookupAnswer, whose errors it raises.
LookupResult ReadLookupAnswer(std::string_view raw_answer);

}  // namespace dazizud
