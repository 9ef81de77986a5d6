// UTF-8 texts as the UTF-16 the Win32 API takes, and back: for the *_win32.cpp files of this
// folder and the Win32 window above it.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The path as UTF-16 with every "/" turned into "\": the sender joins paths with "/" on every
// system, and some Win32 calls (FindFirstFileW patterns, paths of more than one folder level
// behind "\\?\") take only "\".
std::wstring WidePath(std::string_view utf8);

// UTF-8 text as UTF-16 (an invalid sequence becomes U+FFFD).
std::wstring WideText(std::string_view utf8);

// UTF-16 text as UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string Utf8Text(std::wstring_view wide);

}  // namespace dazizud
