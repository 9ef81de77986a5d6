// Reading the settings file of the working folder into the sender's state, as the status
// window does when it is shown and the console front end does before its run.
#pragma once

#include "files/working_folder.h"
#include "run/sender_state.h"

namespace dazizud {

// When Velmora.ini exists: user_name (key user), password (pass), sender_tax_number
// (vergino), sender_alias (gondericimail) and logo_choice (lis) are set from it, a key the file lacks giving the empty text. When it does not exist nothing
// is touched. Raises FileOpenError when the file exists but cannot be opened; no field is
// set then.
void ReadSenderSettings(const WorkingFolder& folder, SenderState& form);

}  // namespace dazizud
