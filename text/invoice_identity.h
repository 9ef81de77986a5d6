// An invoice's identity as the send journal and the PDF look-up compare it: its UUID and its
// number, in one normal form, so that the same invoice is recognised however a document,
// a journal line or an integrator's answer writes it.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The text without the XML white space (space, tab, CR, LF) around it: a pretty-printer may
// put line breaks and indentation around an element's value.
std::string TrimXmlSpace(std::string_view text);

// True when the text holds XML white space anywhere.
bool HasXmlSpace(std::string_view text);

// True for the 8-4-4-4-12 form of hexadecimal digits (either letter case), nothing around it.
bool HasUuidShape(std::string_view text);

// The same UUID: equal after TrimXmlSpace, ASCII letter case ignored.
bool SameUuid(std::string_view a, std::string_view b);

// The same invoice number: equal after TrimXmlSpace (letter case counts).
bool SameInvoiceNumber(std::string_view a, std::string_view b);

}  // namespace dazizud
