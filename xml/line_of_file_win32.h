// The offending line of a document file, quoted for a failed load's message (load_message.h),
// read as a stream: however large the file, only a block and the quote are held.
#pragma once

#include <string>

#include "platform/read_only_file.h"

namespace dazizud {

// Line number `line` (from 1) of the file from its current position, quoted by QuoteLine; empty
// when the file has no such line. The bytes are read as text the way the reader saw them:
// UTF-16 by its byte-order mark (or its first "<"), a UTF-8 byte-order mark passed over,
// anything else as it stands. Lines end at CR LF, a lone CR or a lone LF. Raises the file's
// own Error when reading fails.
std::string QuoteLineOfFile(ReadOnlyFile& file, long line);

}  // namespace dazizud
