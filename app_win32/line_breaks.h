// UTF-8 (the core's texts) to and from UTF-16 (the Win32 API's texts), and the system's
// words for a Win32 error code.
#pragma once

#include <string>

namespace dazizud {

// Ill-formed input is converted with replacement characters rather than refused: these
// texts are shown to a person.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// "\n" and lone "\r" become "\r\n", the line break an edit control shows; and back to "\n".
std::wstring WithCrLf(const std::wstring& text);
std::wstring WithoutCrLf(const std::wstring& text);

// FormatMessageW's text for a Win32 error code, without trailing blanks, line breaks or
// full stops ("The system cannot find the file specified").
std::string SystemErrorText(unsigned long code);

}  // namespace dazizud
