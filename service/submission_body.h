// The submission's body made while it is sent: the template's head, the invoice document's
// bytes as Base64 lines read from its file a block at a time, the template's tail. However
// large the document, the body costs one block of memory; its length is known beforehand
// from the file's size.
//
// The document must stay as it was while it leaves. The file's stamp (platform/file_stamp.h)
// is compared when it is opened, against the stamp it had when its identifiers were read, and
// again once its last byte was read, before the last block and the tail are given out: a
// document written, cut or replaced in between fails the body, and the request is never
// complete, so the integrator cannot take it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/errors.h"
#include "platform/file_stamp.h"
#include "platform/read_only_file.h"
#include "service/request_texts.h"
#include "service/transport.h"

namespace dazizud {

// The document changed while it was being sent (or since its identifiers were read).
class DocumentChangedError : public Error {
 public:
  using Error::Error;
};

class SubmissionBody : public RequestBodySource {
 public:
  // Opens the document. Raises FileOpenError when it cannot be opened, DocumentChangedError
  // when its stamp is no longer read_stamp (when given): nothing has been sent then.
  SubmissionBody(const SubmissionFields& fields, const std::string& document_path,
                 const std::optional<FileStamp>& read_stamp);

  std::uint64_t Size() const override { return size_; }
  // Raises InOutError when the document cannot be read, DocumentChangedError when it changed.
  std::size_t Read(char* buffer, std::size_t capacity) override;

 private:
  // Puts the next part of the body into pending_: a block of the document's Base64 lines,
  // or, after its last block, the tail.
  void Refill();
  void CheckUnchanged();

  std::string document_path_;
  ReadOnlyFile document_;
  FileStamp opened_stamp_;
  std::string tail_;
  std::uint64_t size_ = 0;
  std::uint64_t document_left_ = 0;  // bytes of the document not read yet
  bool tail_given_ = false;
  std::unique_ptr<unsigned char[]> block_;  // the document's bytes of one block
  std::string pending_;  // the part being given out, from pending_at_
  std::size_t pending_at_ = 0;
};

}  // namespace dazizud
