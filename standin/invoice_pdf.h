// The issued invoice as a PDF: drawn with cairo, text in DejaVu Sans (embedded, so the
// Turkish letters show in any reader).
#pragma once

#include <string>

#include "standin/invoice.h"

namespace dazizud::standin {

// Font used when none is given to RenderInvoicePdf.
inline constexpr const char* kDefaultPdfFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Renders the invoice (number, date, UUID, both parties, the lines on as many A4 pages as
// they need, the payable total). Returns the PDF bytes; on failure (font missing, cairo
// error) returns an empty string and sets *error. Thread-safe: renders one at a time.
std::string RenderInvoicePdf(const Invoice& invoice, std::string* error, const std::string& font_file = kDefaultPdfFont);

}  // namespace dazizud::standin
