// Picks the invoice document to send from the outbox.
#pragma once

#include <string>

#include "files/working_folder.h"

namespace dazizud {

// The outbox path, the separator and the first name ending in ".xml" (any letter case), in ordinal order
// of the names with ASCII letters upper-cased. Entries of every type are candidates: a folder
// or dangling link that comes first hides the documents after it (the caller's existence test
// then fails). No such name, or no outbox at all: the outbox path and the separator (nothing
// to send).
// Raises FolderReadError with the system's reason when something stands at the outbox's path
// that cannot be listed (a file, a socket, a folder that may not be read): documents may be
// waiting there, so that is a failure, not "nothing to send".
std::string PickOutboxDocument(const WorkingFolder& folder);

// A document that is not the outbox's own: a link to a file outside the outbox.
class OutboxDocumentError : public Error {
 public:
  using Error::Error;
};

// Raises OutboxDocumentError (a Turkish text that names the document, never where it leads)
// unless document_path, with every link resolved, lies inside the outbox (the outbox's own
// path resolved too). Asked before the document is read, so nothing of a file elsewhere
// reaches the integrator or the error box.
void CheckDocumentInsideOutbox(const WorkingFolder& folder, const std::string& document_path);

}  // namespace dazizud
