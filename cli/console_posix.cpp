/*
 * Console words and output for POSIX systems: each text goes to the stream as raw UTF-8 bytes,
 * flushed at once.
 */
#include "cli/console.h"

namespace dazizud {

const ConsoleWords& SystemConsoleWords() {
  static const ConsoleWords words{DAZIZUD_SYSTEM_CONFIG_FILE, "SIGTERM, SIGINT or SIGHUP"};
  return words;
}

void WriteConsoleText(std::FILE* stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

}  // namespace dazizud
