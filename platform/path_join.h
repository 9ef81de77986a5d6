// Paths as the system writes them: names joined to a folder with the system's own separator,
// so that every path a message shows a person reads in one style ("C:\DAzizud\Velmora.ini",
// never "C:\DAzizud/Velmora.ini").
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// folder, the separator and relative. On Windows every "/" of the result becomes "\"; on Linux
// the text is joined with "/" as it is.
std::string JoinPath(std::string_view folder, std::string_view relative);

// The path with the system's own separators (on Windows "/" becomes "\"; on Linux unchanged).
std::string NativePath(std::string_view path);

// The folder part of a path: everything before its last separator ("/", and on Windows "\"
// too); the path itself when it has none.
std::string FolderOfPath(std::string_view path);

}  // namespace dazizud
