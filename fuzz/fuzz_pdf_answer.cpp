// Cutting the PDF out of arbitrary retrieval answers: either an error of the sender's own kind
// or content that decodes to at least one byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/pdf_answer.h"
#include "base/errors.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = dazizud::DecodeUtf8Strict(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const dazizud::PdfContent pdf = dazizud::ExtractPdfContent(text);
    if (pdf.bytes.empty()) __builtin_trap();
    if (text.find(dazizud::kPdfContentOpenMarker) == std::string::npos) __builtin_trap();
  } catch (const dazizud::Error&) {
  }
  return 0;
}
