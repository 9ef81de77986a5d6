// Picks the invoice document to send from the outbox.
#pragma once

#include <string>

#include "files/working_folder.h"

namespace dazizud {

// The outbox path + "/" + the first name ending in ".xml" (any letter case), in ordinal order
// of the names with ASCII letters upper-cased. Entries of every type are candidates: a folder
// or dangling link that comes first hides the documents after it (the caller's existence test
// then fails). No such name, or no readable outbox: the outbox path + "/". Never raises.
std::string PickOutboxDocument(const WorkingFolder& folder);

}  // namespace dazizud
