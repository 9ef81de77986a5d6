#include "service/staged_pdf.h"

#include <optional>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "text/utf8.h"

namespace dazizud {

namespace {

// Bytes are gathered to this size before they are written: the transport hands them over in
// pieces of a few kilobytes.
constexpr std::size_t kWriteBytes = 256 * 1024;

// One target's temporary, created at its first bytes. A failure is kept, not raised, until
// the commit.
class StagedFile {
 public:
  explicit StagedFile(std::string target) : target_(std::move(target)) {}

  void Add(std::string_view bytes) {
    if (failure_) return;
    pending_.append(bytes);
    if (pending_.size() >= kWriteBytes) Flush();
  }

  void Commit() {
    Flush();
    if (failure_) std::rethrow_exception(failure_);
    if (!file_) file_.emplace(target_);  // no content at all: an empty file
    file_->Commit();
  }

 private:
  void Flush() {
    if (failure_ || pending_.empty()) return;
    try {
      if (!file_) file_.emplace(target_);
      file_->Write(pending_);
      pending_.clear();
    } catch (...) {
      failure_ = std::current_exception();
      file_.reset();  // its temporary goes at once
      std::string().swap(pending_);
    }
  }

  std::string target_;
  std::optional<AtomicFile> file_;
  std::string pending_;
  std::exception_ptr failure_;
};

}  // namespace

struct StagedPdf::Files {
  Files(std::string pdf_path, std::string text_path) : pdf(std::move(pdf_path)), text(std::move(text_path)) {}
  StagedFile pdf;
  StagedFile text;
};

StagedPdf::StagedPdf() = default;

StagedPdf::StagedPdf(std::string pdf_path, std::string text_path)
    : files_(std::make_unique<Files>(std::move(pdf_path), std::move(text_path))) {}

StagedPdf::~StagedPdf() = default;
StagedPdf::StagedPdf(StagedPdf&&) noexcept = default;
StagedPdf& StagedPdf::operator=(StagedPdf&&) noexcept = default;

void StagedPdf::TakeText(std::string_view base64_text) {
  if (!files_) return;
  // Base64 is ASCII, the same bytes in every code page; anything else arrives in whole
  // characters, so each piece converts on its own.
  if (IsAscii(base64_text)) {
    files_->text.Add(base64_text);
  } else {
    files_->text.Add(EncodeSystemCodePage(base64_text));
  }
}

void StagedPdf::TakeBytes(std::string_view pdf_bytes) {
  if (files_) files_->pdf.Add(pdf_bytes);
}

void StagedPdf::CommitPdf() {
  if (files_) files_->pdf.Commit();
}

void StagedPdf::CommitText() {
  if (!files_) return;
  files_->text.Add("\r\n");
  files_->text.Commit();
}

}  // namespace dazizud
