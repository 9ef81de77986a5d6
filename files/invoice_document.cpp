#include "files/invoice_document.h"

#include "xml/xml_reader.h"

namespace dazizud {

void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& invoice_number) {
  const XmlDocument document = LoadXmlFile(path);
  uuid = NodeText(ChildAt(document.root, 6));
  invoice_number = NodeText(ChildAt(document.root, 4));
}

}  // namespace dazizud
