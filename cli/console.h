// What dazizud-send says that differs between systems, and how its texts reach the console.
#pragma once

#include <cstdio>
#include <string_view>

namespace dazizud {

struct ConsoleWords {
  const char* system_deployment_file;  // where the system-wide deployment file lies
  const char* stop_requests;           // the requests that end a run cleanly
};

const ConsoleWords& SystemConsoleWords();

// Writes UTF-8 text to stdout or stderr so that the console shows it as written: on Windows a
// console gets it as UTF-16 (WriteConsoleW, whatever its code page), a file or pipe as UTF-8.
void WriteConsoleText(std::FILE* stream, std::string_view utf8);

}  // namespace dazizud
