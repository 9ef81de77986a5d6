// Stores the PDF that the integrator returned as Base64 text.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// Decodes base64_text leniently (DecodeBase64Lenient: characters outside the alphabet are
// skipped) and replaces pdf_path with the bytes (SaveWholeFile). Raises FileCreateError when
// the file cannot be created (a missing folder included), InOutError when writing fails.
void SaveBase64Pdf(std::string_view base64_text, const std::string& pdf_path);

}  // namespace dazizud
