#include "files/invoice_document.h"

#include "files/xml_document.h"

namespace dazizud {

void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& id) {
  const XmlDocument document = XmlDocument::LoadFile(path);
  xmlNodePtr root = document.DocumentElement();
  uuid = NodeText(ChildAt(root, 6));
  id = NodeText(ChildAt(root, 4));
}

}  // namespace dazizud
