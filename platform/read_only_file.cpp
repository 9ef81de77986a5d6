// What reading a file means on every system, built on the platform's Read.
#include "platform/read_only_file.h"

#include <string>

namespace dazizud {

std::string ReadOnlyFile::ReadRest() {
  std::string bytes;
  // One byte more than the size read at open shows at once whether the file has grown.
  std::size_t chunk = static_cast<std::size_t>(size_) + 1;
  for (;;) {
    const std::size_t start = bytes.size();
    bytes.resize(start + chunk);
    const std::size_t got = Read(reinterpret_cast<unsigned char*>(bytes.data() + start), chunk);
    bytes.resize(start + got);
    if (got < chunk) return bytes;
    chunk = 64 * 1024;
  }
}

}  // namespace dazizud
