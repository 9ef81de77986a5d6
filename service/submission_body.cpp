#include "service/submission_body.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "text/base64.h"

namespace dazizud {

namespace {

// Whole lines per block, so every block but the last starts and ends on a line boundary and
// the line count runs on over the whole document.
constexpr std::size_t kBlockBytes = kBase64LineBytes * 1024;

std::string ChangedText(const std::string& path) {
  return "Fatura dosyası gönderilirken değişti; gönderim tamamlanmadan kesildi: \"" + path + "\"";
}

}  // namespace

SubmissionBody::SubmissionBody(const SubmissionFields& fields, const std::string& document_path,
                               const std::optional<FileStamp>& read_stamp)
    : document_path_(document_path), document_(document_path), opened_stamp_(document_.Stamp()),
      tail_(SubmissionTail()), block_(std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes)),
      pending_(SubmissionHead(fields)) {
  if (read_stamp && *read_stamp != opened_stamp_) throw DocumentChangedError(ChangedText(document_path_));
  document_left_ = document_.Size();
  size_ = pending_.size() + Base64LinesSize(document_left_) + tail_.size();
}

std::size_t SubmissionBody::Read(char* buffer, std::size_t capacity) {
  if (pending_at_ == pending_.size()) Refill();
  const std::size_t part = std::min(capacity, pending_.size() - pending_at_);
  std::memcpy(buffer, pending_.data() + pending_at_, part);
  pending_at_ += part;
  return part;
}

void SubmissionBody::Refill() {
  pending_.clear();
  pending_at_ = 0;
  if (document_left_ == 0) {
    if (!tail_given_) pending_.swap(tail_);
    tail_given_ = true;
    return;
  }
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, document_left_));
  const std::size_t got = document_.Read(block_.get(), wanted);
  if (got != wanted) throw DocumentChangedError(ChangedText(document_path_));
  document_left_ -= got;
  // The last block leaves only once the whole document is known to be the one that was
  // opened: until then the request cannot be complete.
  if (document_left_ == 0) CheckUnchanged();
  AppendBase64Lines(block_.get(), got, pending_);
}

void SubmissionBody::CheckUnchanged() {
  unsigned char probe = 0;
  if (document_.Read(&probe, 1) != 0 || document_.Stamp() != opened_stamp_) {
    throw DocumentChangedError(ChangedText(document_path_));
  }
}

}  // namespace dazizud
