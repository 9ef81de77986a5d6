// Transaction ids of the requests that are not tied to an invoice.
#pragma once

#include <string>

#include "base/guid.h"

namespace dazizud {

// A fresh GUID from the source as 36 characters: groups of 8, 4, 4, 4 and 12 upper-case
// hex digits joined by "-", no braces.
std::string NewTransactionId(GuidSource& guids);

}  // namespace dazizud
