// The line breaks of an edit control ("\r\n") and of the core's texts ("\n").
#pragma once

#include <string>

namespace dazizud {

// "\n" and lone "\r" become "\r\n", the line break an edit control shows; and back to "\n".
std::wstring WithCrLf(const std::wstring& text);
std::wstring WithoutCrLf(const std::wstring& text);

}  // namespace dazizud
