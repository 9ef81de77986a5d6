// Both ways of loading XML over arbitrary bytes: as a file (the encoding found by the XML
// rules) and as UTF-8 text. Refusals are XmlError; a tree that loads must keep the tree's
// contract: no text of white space only, no two texts side by side, no deeper nesting than
// kMaxXmlDepth. Any other exception, a crash, a hang or a leak is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xml/xml_errors.h"
#include "xml/xml_reader.h"

namespace {

const std::string& InputPath(int& fd) {
  static int file = memfd_create("xml", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (file < 0) std::abort();
  fd = file;
  return path;
}

void Check(const dazizud::XmlNode& node, int depth) {
  if (depth > dazizud::kMaxXmlDepth) __builtin_trap();
  bool previous_was_text = false;
  for (const dazizud::XmlNode& child : node.children) {
    const bool text = child.kind == dazizud::XmlNodeKind::kText;
    if (text && (previous_was_text || child.value.find_first_not_of(" \t\r\n") == std::string::npos)) __builtin_trap();
    previous_was_text = text;
    if (child.IsElement()) Check(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int fd = -1;
  const std::string& path = InputPath(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  try {
    Check(dazizud::LoadXmlFile(path).root, 1);
  } catch (const dazizud::XmlError&) {
  }
  try {
    Check(dazizud::LoadXmlText(bytes).root, 1);
  } catch (const dazizud::XmlError&) {
  }
  return 0;
}
