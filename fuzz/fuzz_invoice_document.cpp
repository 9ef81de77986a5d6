// Reading an invoice document's identifiers from arbitrary file contents. The bytes go through
// an in-memory file, so the reader detects the encoding (byte-order mark, declaration) exactly
// as it does for a document in the outbox. Refusals are the sender's own errors.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/invoice_document.h"
#include "base/errors.h"

namespace {

// One in-memory file for the whole fuzzing session, rewritten for each input.
const std::string& InputPath(int& fd) {
  static int file = memfd_create("invoice", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (file < 0) std::abort();
  fd = file;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const std::string& path = InputPath(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  std::string uuid;
  std::string id;
  try {
    dazizud::ReadInvoiceIdentifiers(path, uuid, id);
  } catch (const dazizud::Error&) {
  }
  return 0;
}
