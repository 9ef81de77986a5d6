// Values placed into request texts.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// The value with & < > " ' written as the entities &amp; &lt; &gt; &quot; &apos;, so it
// stands as itself in element text and in attribute values alike. Other characters pass
// unchanged.
std::string XmlEscape(std::string_view value);

}  // namespace dazizud
