// The settings reader over arbitrary file contents: byte-order marks, code pages, line breaks,
// NUL bytes. Through an in-memory file, as the reader opens a path. Every value it returns
// must be a line's tail, so no line break may survive in it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/settings_file.h"
#include "base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("settings", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  std::vector<std::string> lines;
  try {
    lines = dazizud::LoadSettingsFile(path);
  } catch (const dazizud::Error&) {
    return 0;
  }
  for (const std::string& line : lines) {
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
  }
  for (const char* key : {"user", "pass", "vergino", "gondericimail", "lis", "vkntckn", "faturano", "vknvarmi"}) {
    const std::string value = dazizud::SettingValue(lines, key);
    if (value.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
