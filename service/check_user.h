// The receiver lookup: which alias the integrator has registered for the receiver's tax
// number.
#pragma once

#include <string>

#include "run/run_context.h"

namespace dazizud {

// Posts CheckUserRequest with the form's sessionid and UUID. The raw answer is saved to the
// working folder's mukellef1.xml before anything else looks at it. Then, by JudgeLookupAnswer:
// when the integrator lists nobody, run.form.responsemesaji gets the message that the receiver
// may not be an e-invoice user and usermail / userunit stay as they were; otherwise usermail
// and userunit get the chosen entry's alias and unit. Returns the parsed answer written out
// again as XML text. login_result is not read. Raises what the transport raises, the save's
// FileCreateError / InOutError, and the errors of JudgeLookupAnswer.
std::string CheckUser(RunContext& run, const std::string& login_result, const std::string& receiver_tax_number);

}  // namespace dazizud
