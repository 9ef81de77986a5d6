// The invoice's PDF and its Base64 text file (pdfdosyasi.txt) written while the retrieval's
// answer arrives, each into a temporary file beside its target (platform/atomic_file.h), and
// put in place only when the run commits them, after the whole answer was judged to be this
// invoice's PDF. A PDF of hundreds of megabytes costs a buffer of memory, not its size.
//
// Creating or writing a temporary may fail while the answer arrives (the PDF folder missing,
// the disk full): the failure is kept and raised by the commit, where the run stores the
// file, so an answer is always judged whole first. Uncommitted temporaries are removed when
// the object goes.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "service/pdf_answer.h"

namespace dazizud {

class StagedPdf : public PdfContentOutput {
 public:
  // Nothing to stage: the content goes nowhere, and committing stores nothing.
  StagedPdf();
  // Stages the PDF for pdf_path and its Base64 text, in the system's code page and ended by
  // CR LF, for text_path. No file is created before the first content arrives.
  StagedPdf(std::string pdf_path, std::string text_path);
  ~StagedPdf() override;
  StagedPdf(StagedPdf&&) noexcept;
  StagedPdf& operator=(StagedPdf&&) noexcept;

  void TakeText(std::string_view base64_text) override;
  void TakeBytes(std::string_view pdf_bytes) override;

  // Puts the PDF in place, replacing an older file of its name. Raises FileCreateError
  // "Cannot create file "<path>". <reason>" or InOutError when its temporary could not be
  // created or written, or cannot be put in place.
  void CommitPdf();
  // The same for the text file, after its closing CR LF.
  void CommitText();

 private:
  struct Files;
  std::unique_ptr<Files> files_;
};

}  // namespace dazizud
