// Values placed into request texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dazizud {

// The value with & < > " ' written as the entities &amp; &lt; &gt; &quot; &apos;, so it
// stands as itself in element text and in attribute values alike. Other characters pass
// unchanged.
std::string XmlEscape(std::string_view value);

// The text of a value cut out of XML by markers, as the XML means it: the five predefined
// entities (&amp; &lt; &gt; &quot; &apos;) and character references (&#65; &#x41;) replaced by
// their characters. A reference to a character XML 1.0 cannot carry (IsXmlCharacter), or one
// that is not well-formed, and any other "&" stay as they are. Escaped again by XmlEscape,
// the value reaches the integrator exactly as the integrator wrote it.
std::string XmlUnescape(std::string_view text);

// True for the characters XML 1.0 documents may hold: tab, line feed, carriage return,
// U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF.
bool IsXmlCharacter(char32_t code_point);

// The first character of utf8_text that XML 1.0 cannot carry (a control character such as
// U+0001, U+FFFE, U+FFFF, or an invalid UTF-8 sequence as U+FFFD's stand-in is not one of
// them: invalid bytes are judged elsewhere); nothing when every character can be carried.
std::optional<char32_t> FirstNonXmlCharacter(std::string_view utf8_text);

}  // namespace dazizud
