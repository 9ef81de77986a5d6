#include "files/stale_temporaries.h"

#include "platform/atomic_file.h"
#include "platform/folder_listing.h"
#include "platform/path_join.h"

namespace dazizud {

namespace {

void SweepIfReadable(const std::string& folder) {
  try {
    RemoveStaleTemporaries(folder);
  } catch (const FolderReadError&) {
    // Whatever is wrong there, the write into it reports when it fails.
  }
}

}  // namespace

void RemoveStaleTemporaries(const WorkingFolder& folder, const std::string& invoice_number) {
  RemoveStaleTemporaries(folder.Root());
  SweepIfReadable(folder.PdfFolder());
  const std::string pdf_folder = FolderOfPath(folder.PdfPath(invoice_number));
  if (pdf_folder != folder.PdfFolder()) SweepIfReadable(pdf_folder);
}

}  // namespace dazizud
