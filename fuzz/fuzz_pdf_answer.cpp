// Judging arbitrary retrieval answers: whatever the bytes, a verdict and never a crash; a found
// PDF comes only from an answer with the content marker and is a PDF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/pdf_answer.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = dazizud::DecodeUtf8Strict(std::string_view(reinterpret_cast<const char*>(data), size));
  const dazizud::PdfAnswer judged =
      dazizud::JudgePdfAnswer(std::string(text), {"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "EXO2024000000001"});
  if (judged.finding == dazizud::PdfAnswer::Finding::kFound) {
    if (text.find(dazizud::kPdfContentOpenMarker) == std::string::npos) __builtin_trap();
    if (judged.pdf.bytes.rfind("%PDF-", 0) != 0) __builtin_trap();
  }
  return 0;
}
