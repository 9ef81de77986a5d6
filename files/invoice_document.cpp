#include "files/invoice_document.h"

#include "text/invoice_identity.h"
#include "xml/xml_reader.h"
#include "xml/xml_root_child_picker.h"

namespace dazizud {

void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& invoice_number) {
  // Only children 4 and 6 are kept as the document streams by: an invoice with attachments of
  // hundreds of megabytes is read in constant memory, and judged whole all the same.
  XmlRootChildPicker children({4, 6});
  ReadXmlFile(path, children);
  // A pretty-printer may put line breaks and indentation around a value: the identity is
  // what stands between them.
  uuid = TrimXmlSpace(NodeText(ChildAt(children.root(), 6)));
  invoice_number = TrimXmlSpace(NodeText(ChildAt(children.root(), 4)));
}

}  // namespace dazizud
