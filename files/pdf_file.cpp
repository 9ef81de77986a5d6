/*
 * Decodes Base64 text leniently and saves the resulting bytes whole at the PDF path.
 */
#include "files/pdf_file.h"

#include "files/output_files.h"
#include "text/base64.h"

namespace dazizud {

void SaveBase64Pdf(std::string_view base64_text, const std::string& pdf_path) {
  SaveWholeFile(pdf_path, DecodeBase64Lenient(base64_text));
}

}  // namespace dazizud
