// The Base64 text form in which the invoice document travels and the PDF comes back:
// the standard alphabet with "=" padding, CR LF after every 76 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dazizud {

// The length of the encoded form of byte_count bytes, line breaks included.
std::uint64_t Base64LinesSize(std::uint64_t byte_count);

// The encoded form of the bytes: three bytes to four characters, a final group of one byte
// ending in "==" and of two bytes in "="; CR LF right after every 76th character counted over
// the whole text, so a text whose length is a multiple of 76 ends with CR LF. Empty in, empty out.
std::string EncodeBase64Lines(std::string_view bytes);

// Appends the encoded form of the whole file to out, reading it in blocks; the line count
// runs over the whole file. Raises FileOpenError ("Cannot open file "<path>". <reason>")
// when the file cannot be opened or is a folder, InOutError when reading fails midway; out
// then holds whatever was appended before the failure.
void AppendFileBase64(const std::string& path, std::string& out);

// The encoded form of the whole file; failures as AppendFileBase64.
std::string FileToBase64(const std::string& path);

// The lenient decoder of the PDF answer. Every character other than a letter, a digit, "+",
// "/" or "=" is skipped wherever it stands. Each group of four remaining characters gives
// three bytes, or one when its third character is "=", or two when only its fourth is; "="
// elsewhere counts as zero bits, and decoding goes on with the next group. A final
// incomplete group is ignored. Never raises.
std::string DecodeBase64Lenient(std::string_view text);

}  // namespace dazizud
