/*
 * Opens a document file read-only and turns a failure to open it into an XML load error of the
 * unreadable kind.
 */
#include "xml/document_file.h"

#include "base/errors.h"
#include "platform/system_message.h"
#include "xml/load_message.h"
#include "xml/xml_errors.h"

namespace dazizud {

std::unique_ptr<ReadOnlyFile> OpenDocumentFile(const std::string& path) {
  try {
    return std::make_unique<ReadOnlyFile>(path);
  } catch (const FileOpenError& error) {
    throw XmlError(LoadMessage("Cannot read \"" + path + "\": " + SystemMessage(error.code()), 0, ""),
                   XmlFailureKind::kUnreadable);
  }
}

}  // namespace dazizud
