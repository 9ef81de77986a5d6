// Judging arbitrary retrieval answers: whatever the bytes, a verdict and never a crash; a found
// PDF comes only from an answer with the content marker and is a PDF; the answer cut into two
// pieces anywhere is judged the same, with the same content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/pdf_answer.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const dazizud::InvoiceIdentity expected{"7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B", "EXO2024000000001"};
  dazizud::PdfContent whole;
  const dazizud::PdfAnswer judged = dazizud::JudgePdfAnswer(bytes, expected, whole);
  if (judged.finding == dazizud::PdfAnswer::Finding::kFound) {
    if (!dazizud::IsValidUtf8(bytes)) __builtin_trap();
    if (bytes.find(dazizud::kPdfContentOpenMarker) == std::string_view::npos) __builtin_trap();
    if (whole.bytes.rfind("%PDF-", 0) != 0) __builtin_trap();
  }
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  dazizud::PdfContent in_two;
  dazizud::PdfAnswerReader reader(expected, in_two);
  reader.Take(bytes.substr(0, cut));
  reader.Take(bytes.substr(cut));
  const dazizud::PdfAnswer again = reader.Finish();
  if (again.finding != judged.finding || again.detail != judged.detail) __builtin_trap();
  if (judged.finding == dazizud::PdfAnswer::Finding::kFound &&
      (in_two.base64 != whole.base64 || in_two.bytes != whole.bytes)) {
    __builtin_trap();
  }
  return 0;
}
