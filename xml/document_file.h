// Opening the file of an XML document for either reader, with the failure a load reports.
#pragma once

#include <memory>
#include <string>

#include "platform/read_only_file.h"

namespace dazizud {

// Opens the regular file at path for reading (a FIFO never blocks). Raises XmlError of kind
// Unreadable, "Cannot read "<path>": <system's reason>" with line 0 and an empty third part,
// when it cannot be opened.
std::unique_ptr<ReadOnlyFile> OpenDocumentFile(const std::string& path);

}  // namespace dazizud
