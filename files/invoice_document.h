// Reads the two identifiers the sender needs from an invoice document. The document is read
// by position alone: the root element's child 6 is the invoice UUID and child 4 the invoice
// number (counted by the rules of xml/xml_tree.h), as in every UBL-TR invoice the
// point-of-sale system writes, which starts with ext:UBLExtensions. Neither the root's name
// nor the names of its children are tested.
#pragma once

#include <string>

namespace dazizud {

// Reads the file at path whole (ReadXmlFile: it fails as LoadXmlFile does), stores the text of
// the root's child 6 in uuid, then the text of child 4 in invoice_number (the run's ID), each
// without the XML white space around it. Raises XmlError when the file cannot be loaded
// (however many children its root has) or a child is an element that holds more than one
// text; ListIndexError "List index out of bounds (6)" when the root of a sound document has
// fewer than seven children. uuid is stored before child 4 is read, so a failure there
// leaves the new uuid and the old number. Memory does not grow with the document: nothing of
// it is kept but those two children.
void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& invoice_number);

}  // namespace dazizud
