#include "files/invoice_document.h"

#include "text/invoice_identity.h"
#include "xml/xml_reader.h"

namespace dazizud {

void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& invoice_number) {
  const XmlDocument document = LoadXmlFile(path);
  // A pretty-printer may put line breaks and indentation around a value: the identity is
  // what stands between them.
  uuid = TrimXmlSpace(NodeText(ChildAt(document.root, 6)));
  invoice_number = TrimXmlSpace(NodeText(ChildAt(document.root, 4)));
}

}  // namespace dazizud
