// One read of an invoice's identifiers, for the peak memory of a process that does nothing
// else, under wine or on Windows:
//   /usr/bin/time -v wine invoice_read.exe INVOICE [--tree]
// --tree reads them from the whole tree (LoadXmlFile, ChildAt, NodeText) instead of the
// streamed read, for the figure to compare with. Prints the two identifiers.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/errors.h"
#include "files/invoice_document.h"
#include "text/invoice_identity.h"
#include "xml/xml_reader.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: invoice_read INVOICE [--tree]\n");
    return 2;
  }
  std::string uuid;
  std::string number;
  try {
    if (argc > 2 && std::strcmp(argv[2], "--tree") == 0) {
      const dazizud::XmlDocument document = dazizud::LoadXmlFile(argv[1]);
      uuid = dazizud::TrimXmlSpace(dazizud::NodeText(dazizud::ChildAt(document.root, 6)));
      number = dazizud::TrimXmlSpace(dazizud::NodeText(dazizud::ChildAt(document.root, 4)));
    } else {
      dazizud::ReadInvoiceIdentifiers(argv[1], uuid, number);
    }
  } catch (const dazizud::Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%s %s\n", uuid.c_str(), number.c_str());
  return 0;
}
