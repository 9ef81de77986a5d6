// The sweep at the start of a run: temporaries that a run killed while replacing a file left
// behind (platform/atomic_file.h) are removed from every folder the sender writes to.
#pragma once

#include <string>

#include "files/working_folder.h"

namespace dazizud {

// Removes the sender's own temporaries (and nothing else) from the working folder, the PDF
// folder and the folder the PDF of invoice_number goes to (a subfolder when the number holds
// a separator). Call it while the run holds the working folder, after CheckInvoiceNumber.
// Raises FolderReadError with the system's reason when the working folder itself cannot be
// read (missing, a file or a socket at its path, a folder that may not be read): that is a
// failure of the run, before anything is sent. A PDF folder that is missing or unreadable is
// left to the PDF's own save to report.
void RemoveStaleTemporaries(const WorkingFolder& folder, const std::string& invoice_number);

}  // namespace dazizud
