// Reads the two identifiers the sender needs from an invoice document. The document is read
// by position alone: the root element's kept child 6 is the invoice UUID and child 4 the
// invoice number, as in every UBL-TR invoice that starts with ext:UBLExtensions. Neither the
// root's name nor the names of its children are tested.
#pragma once

#include <string>

namespace dazizud {

// Loads the file at path (XmlDocument::LoadFile), stores the text of the root's child 6 in
// uuid, then the text of child 4 in id. Raises XmlError when the file cannot be loaded or a
// child is an element that holds more than one text; ListIndexError "List index out of
// bounds (6)" when the root has fewer than seven children. uuid is stored before child 4 is
// read, so a failure there leaves the new uuid and the old id. The parsed document is freed
// before the call returns.
void ReadInvoiceIdentifiers(const std::string& path, std::string& uuid, std::string& id);

}  // namespace dazizud
