// Reading an invoice document's identifiers from arbitrary file contents. The bytes go through
// an in-memory file, so the reader detects the encoding (byte-order mark, declaration) exactly
// as it does for a document in the outbox. Refusals are the sender's own errors. The streamed
// read must give what the whole tree gives: the same identifiers, or the same error text with
// the UUID stored before the number fails.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/errors.h"
#include "files/invoice_document.h"
#include "text/invoice_identity.h"
#include "xml/xml_reader.h"

namespace {

// One in-memory file for the whole fuzzing session, rewritten for each input.
const std::string& InputPath(int& fd) {
  static int file = memfd_create("invoice", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (file < 0) std::abort();
  fd = file;
  return path;
}

// The fields a read leaves and the words of its error.
struct Outcome {
  std::string uuid;
  std::string id;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <typename Read>
Outcome Run(Read read) {
  Outcome outcome;
  try {
    read(outcome);
  } catch (const dazizud::Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = -1;
  const std::string& path = InputPath(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  const Outcome streamed = Run([&path](Outcome& out) { dazizud::ReadInvoiceIdentifiers(path, out.uuid, out.id); });
  const Outcome whole = Run([&path](Outcome& out) {
    const dazizud::XmlDocument document = dazizud::LoadXmlFile(path);
    out.uuid = dazizud::TrimXmlSpace(dazizud::NodeText(dazizud::ChildAt(document.root, 6)));
    out.id = dazizud::TrimXmlSpace(dazizud::NodeText(dazizud::ChildAt(document.root, 4)));
  });
  if (!(streamed == whole)) __builtin_trap();
  return 0;
}
